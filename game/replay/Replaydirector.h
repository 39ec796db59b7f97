#pragma once
// The gameplay scene's part in its replays, on the scene's first object so that it wakes before every
// other: it tells the replays service that the scene begins (which then records it, or plays a recorded
// run into it) and ends. Its operations are the buttons': WATCH REPLAY on the result screens, and the
// replay's own FAST FORWARD and BACK. While a replay plays, the devices do not reach the game: their keys
// and presses come here (Right or F fast-forward, Left normal speed, Escape or Back back; a press on the
// replay's buttons).
#include "engine/core/Engine.h"

namespace eng {
class Text;
}

class Replaydirector : public eng::Component {
  public:
    static eng::Ref<Replaydirector> Obj;

    // The replay's own screen (a caption, FAST FORWARD and BACK), shown while one plays.
    eng::Ref<eng::Object> Replaypanel;
    eng::Ref<eng::Text> Replaycaption;
    eng::Ref<eng::Object> Fastbutton;
    eng::Ref<eng::Object> Backbutton;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Watchreplay();
    void Fastforward();
    void Leavereplay();

  private:
    void Watcher();
    void ShowPanel();
    bool started_ = false;
};
