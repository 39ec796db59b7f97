#pragma once
#include "engine/core/Engine.h"

// A remote has no pointer: the control this sits on (the play button) takes the focus each time it
// shows, so the first Enter already plays. Behind a window the focus waits until the window goes.
class PlayButtonAutoFocus : public eng::Component {
  public:
    void OnEnable() override;
};
