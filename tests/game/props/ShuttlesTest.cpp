#include "game/props/MoveObject.h"
#include "game/props/moveObject2.h"
#include "tests/game/props/PropsFixture.h"

namespace props::test {
namespace {

class Shuttles : public PropsFixture {
  protected:
    // Runs on to `at` seconds of game time in frames of 1/64 s, which add up without rounding, so every
    // timed leg starts on the frame it is due.
    void RunTo(float at) { engine.RunFor(at - engine.time().time(), 1.0f / 64); }
};

TEST_F(Shuttles, MoveObjectWaitsThenShuttlesThirteenUnitsWithoutPause) {
    eng::Object* block = Make("Block");
    block->transform().SetLocalPosition({2, 1, 0});
    auto* m = block->AddComponent<MoveObject>();
    m->speed = 2;
    m->delayTime = 1;
    RunTo(1.0f / 64);
    const float started = engine.time().time();
    struct Sample {
        float at, x;
    } samples[] = {{0.98f, 2}, {2.0f, 8.5f}, {3.0f, 15}, {5.0f, 2}, {6.0f, 8.5f}, {7.0f, 15}};
    for (const Sample& s : samples) {
        RunTo(started + s.at);
        EXPECT_NEAR(block->transform().localPosition().x, s.x, 0.01f) << "at " << s.at;
        EXPECT_FLOAT_EQ(block->transform().localPosition().y, 1) << "only x moves";
    }
    EXPECT_FLOAT_EQ(m->TargetPos.x, 15);
}

TEST_F(Shuttles, PlatformWaitsForItsFirstCallThenTravelsAndPausesAtEachEnd) {
    // A second call while it travels (a vehicle boarding again) must not upset the timetable.
    for (bool calledAgain : {false, true}) {
        eng::Object* deck = Make("Deck");
        auto* m = deck->AddComponent<moveObject2>();
        m->TargetPos = {0, 0, 12};
        m->speed = 3;
        m->waitTime = 1;
        RunTo(engine.time().time() + 1);
        EXPECT_FLOAT_EQ(deck->transform().localPosition().z, 0) << "still before the trigger";
        const float t0 = engine.time().time();
        m->move1();
        if (calledAgain) {
            RunTo(t0 + 1);
            m->move1();
        }
        struct Sample {
            float after, z;
        } samples[] = {{1.5f, 6}, {3.0f, 12}, {3.9f, 12}, {5.5f, 6}, {7.0f, 0}, {7.9f, 0}, {9.5f, 6}};
        for (const Sample& s : samples) {
            RunTo(t0 + s.after);
            EXPECT_NEAR(deck->transform().localPosition().z, s.z, 0.01f)
                << (calledAgain ? "called again, " : "") << s.after << " s after move1";
        }
        EXPECT_EQ(Count("---- move1"), calledAgain ? 4 : 2);
        EXPECT_EQ(Count("---- move2"), calledAgain ? 2 : 1);
        engine.Destroy(deck);
        RunTo(engine.time().time() + 0.25f);
    }
}

}  // namespace
}  // namespace props::test
