#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

// Trades picture for frame rate while the game runs. Its ladder of profiles runs from the richest
// (shadows, full resolution) to the lightest (a half-resolution picture, few particles); the quality level
// the game chose is its top rung. It judges the median frame of every few dozen drawn frames: below
// lowFps it steps a rung down, above highFps it tries a rung up again. A step up that soon has to come
// back down waits twice as long before it is tried again.
class QualityGovernor {
  public:
    float lowFps = 42;
    float highFps = 57;
    int windowFrames = 30;

    static int RungCount();
    static QualityProfile Rung(int rung);
    // The rung a quality level's own profile stands on.
    static int RungOfLevel(int qualityLevel);

    // The game's quality level: never richer than it. A new level starts again from its own rung.
    void SetLevel(int qualityLevel);
    // A frame was shown `seconds` after the one before. True when the profile changed.
    bool AddFrame(double seconds);
    int rung() const { return rung_; }
    QualityProfile profile() const { return Rung(rung_); }
    int changes() const { return changes_; }

  private:
    int level_ = -1;
    int top_ = 0;
    int rung_ = 0;
    std::vector<double> window_;
    int settleFrames_ = 0;  // frames left to pass after a change before judging again
    int upBlocked_ = 0;     // frames left before a step up may be tried
    int upPenalty_ = 240;   // how long a failed step up blocks the next, doubled each time
    bool justWentUp_ = false;
    int changes_ = 0;
};

}  // namespace eng
