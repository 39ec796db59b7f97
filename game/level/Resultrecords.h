#pragma once
// The records band of a result screen, under its tally: the run's time with the best one (and "NEW BEST"
// when it was beaten), the medal it won against the level's par times, and its stunt score with the
// level's best. It shows what UIcontrols kept (UIcontrols_Records.cpp); it pays nothing.
#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "game/progress/Records.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class Resultrecords : public eng::Component {
  public:
    eng::Ref<eng::Text> Timetext;
    eng::Ref<eng::Text> Timenote;
    eng::Ref<eng::Image> Medalicon;
    eng::Ref<eng::Text> Medaltext;
    eng::Ref<eng::Text> Medalnote;
    eng::Ref<eng::Text> Stuntstext;
    eng::Ref<eng::Text> Stuntsnote;
    eng::Color Notecolor{0.8f, 0.85f, 1, 1};
    eng::Color Newbestcolor{1, 0.82f, 0.2f, 1};
    eng::Color Goldcolor{1, 0.8f, 0.15f, 1};
    eng::Color Silvercolor{0.78f, 0.8f, 0.85f, 1};
    eng::Color Bronzecolor{0.8f, 0.5f, 0.25f, 1};
    eng::Color Nomedalcolor{0.3f, 0.32f, 0.38f, 1};

    // A completed level: the finish and the stunt score as the records took them.
    void Showfinish(const progress::Finishrecord& finish, const progress::Par& par,
                    const progress::Stuntrecord& stunts);
    // A failed one: the time so far and the stunts, beside the bests, none of it kept.
    void Showfail(float seconds, float best, int stunts, int beststunts, const progress::Par& par);

    eng::Color Medalcolor(int medal) const;
    // The par time of the next medal up ("FOR SILVER 0:16.60"; "GOLD PAR 0:14.90" once gold is won), or
    // that the level has none.
    static std::string Parline(const progress::Par& par, int medal);

  private:
    void Note(const eng::Ref<eng::Text>& text, const std::string& value, bool newbest);
    void Showmedal(int medal, const progress::Par& par);
};
