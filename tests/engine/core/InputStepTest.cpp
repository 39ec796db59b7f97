// Key checks in physics steps: at 60 frames a second one frame in six runs no step, and a press made in it
// must reach the next step's checks once, neither lost nor seen twice.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

namespace {

// Counts, every physics step and every frame, the presses its key checks see.
class KeyWatch : public eng::Component {
  public:
    int stepDowns = 0, stepUps = 0, stepButtons = 0, frameDowns = 0;
    void FixedUpdate() override {
        stepDowns += input().GetKeyDown("R");
        stepUps += input().GetKeyUp("R");
        stepButtons += input().GetButtonDown("Jump");
    }
    void Update() override { frameDowns += input().GetKeyDown("R"); }
};

struct Rig {
    eng::Engine engine{eng::EngineConfig{.seed = 1, .logToStderr = false}};
    KeyWatch* first = engine.CreateObject("First")->AddComponent<KeyWatch>();
    KeyWatch* second = engine.CreateObject("Second")->AddComponent<KeyWatch>();
    Rig() { engine.RunFrames(1, 1.0f / 60); }
    // A tap: down in one frame, up in the next.
    void Tap(const char* key, float frameSeconds) {
        engine.input().KeyDown(key);
        engine.RunFrames(1, frameSeconds);
        engine.input().KeyUp(key);
        engine.RunFrames(1, frameSeconds);
    }
};

TEST(InputSteps, EveryPressReachesOneStepWhateverFrameItFallsIn) {
    struct Case {
        const char* name;
        float frameSeconds;
    };
    // 60 Hz: some frames run no step; 25 Hz: every frame runs two.
    for (Case c : {Case{"60 frames a second", 1.0f / 60}, Case{"25 frames a second", 1.0f / 25}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const int presses = 12;  // the taps fall on every phase of the six-frame cycle
        for (int i = 0; i < presses; ++i) {
            rig.Tap("R", c.frameSeconds);
            rig.engine.RunFrames(i % 3, c.frameSeconds);
        }
        rig.engine.RunFrames(3, c.frameSeconds);
        for (KeyWatch* w : {rig.first, rig.second}) {
            EXPECT_EQ(w->stepDowns, presses) << "each step check, in every component";
            EXPECT_EQ(w->stepUps, presses);
            EXPECT_EQ(w->frameDowns, presses) << "frame checks still see the frame's own keys";
        }
    }
}

TEST(InputSteps, APressInAFrameWithoutAStepActsInTheNextStep) {
    Rig rig;
    auto frame = [&] {  // runs one 1/60 s frame, returns the steps it ran
        const double before = rig.engine.time().fixedTime();
        rig.engine.RunFrames(1, 1.0f / 60);
        return static_cast<int>((rig.engine.time().fixedTime() - before) / 0.02 + 0.5);
    };
    // Six frames of 1/60 s hold five steps: find the frame without one, then wait for the next such.
    int guard = 0;
    while (frame() != 0 && ++guard < 12) {
    }
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(frame(), 1);
    rig.engine.input().KeyDown("R");
    rig.engine.input().KeyDown("Space");
    ASSERT_EQ(frame(), 0);
    rig.engine.input().KeyUp("R");
    rig.engine.input().KeyUp("Space");
    EXPECT_EQ(rig.first->frameDowns, 1);
    EXPECT_EQ(rig.first->stepDowns, 0) << "not seen by a step yet";
    ASSERT_EQ(frame(), 1);
    EXPECT_EQ(rig.first->stepDowns, 1);
    EXPECT_EQ(rig.second->stepDowns, 1);
    EXPECT_EQ(rig.first->stepButtons, 1) << "buttons too";
}

TEST(InputSteps, KeysPressedWhileTimeStandsStillDoNotActLater) {
    Rig rig;
    rig.engine.time().timeScale = 0;
    rig.Tap("R", 1.0f / 60);
    EXPECT_EQ(rig.first->frameDowns, 1);
    rig.engine.RunFrames(2, 1.0f / 60);
    rig.engine.time().timeScale = 1;
    rig.engine.RunFrames(6, 1.0f / 60);
    EXPECT_EQ(rig.first->stepDowns, 0);
    EXPECT_EQ(rig.first->stepUps, 0);
}

}  // namespace
