/*
 * Checks the easing curves, how their names are read from files, and the tweens that use them to
 * move, turn and scale objects. The curve tests call the functions directly. The tween tests start
 * a tween through the installed Tweens, advance the engine by frames or seconds, and compare the
 * transform with a value worked out by hand. A frame of the fixture is 0.02 s, so 25 frames make
 * half a second. Most tween tests choose a linear ease so that the expected value is simple
 * proportion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

TEST(EaseCurves, KnownValuesAtQuarterSteps) {
    struct Case {
        Ease ease;
        float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
    };
    const Case cases[] = {
        {Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
        {Ease::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
        {Ease::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
        {Ease::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
        {Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
        {Ease::InQuart, {0, 0.00390625f, 0.0625f, 0.31640625f, 1}},
        {Ease::OutQuart, {0, 0.68359375f, 0.9375f, 0.99609375f, 1}},
        {Ease::InOutQuart, {0, 0.03125f, 0.5f, 0.96875f, 1}},
        {Ease::InQuint, {0, 0.0009765625f, 0.03125f, 0.2373046875f, 1}},
        {Ease::OutQuint, {0, 0.7626953125f, 0.96875f, 0.9990234375f, 1}},
        {Ease::InOutQuint, {0, 0.015625f, 0.5f, 0.984375f, 1}},
        {Ease::InSine, {0, 0.076120f, 0.292893f, 0.617317f, 1}},
        {Ease::OutSine, {0, 0.382683f, 0.707107f, 0.923880f, 1}},
        {Ease::InOutSine, {0, 0.146447f, 0.5f, 0.853553f, 1}},
        {Ease::InExpo, {0, 0.005524f, 0.03125f, 0.176777f, 1}},
        {Ease::OutExpo, {0, 0.823223f, 0.96875f, 0.994476f, 1}},
        {Ease::InOutExpo, {0, 0.015625f, 0.5f, 0.984375f, 1}},
        {Ease::InCirc, {0, 0.031754f, 0.133975f, 0.338562f, 1}},
        {Ease::OutCirc, {0, 0.661438f, 0.866025f, 0.968246f, 1}},
        {Ease::InOutCirc, {0, 0.066987f, 0.5f, 0.933013f, 1}},
        {Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
        {Ease::Spring, {0, 0.663337f, 1.051016f, 0.986345f, 1}},
        {Ease::InBounce, {0, 0.027344f, 0.234375f, 0.527344f, 1}},
        {Ease::OutBounce, {0, 0.472656f, 0.765625f, 0.972656f, 1}},
        {Ease::InOutBounce, {0, 0.117188f, 0.5f, 0.882812f, 1}},
        {Ease::InBack, {0, -0.064137f, -0.087698f, 0.182590f, 1}},
        {Ease::OutBack, {0, 0.817410f, 1.087697f, 1.064137f, 1}},
        {Ease::InOutBack, {0, -0.099682f, 0.5f, 1.099682f, 1}},
        {Ease::InElastic, {0, -0.005524f, -0.015625f, 0.088388f, 1}},
        {Ease::OutElastic, {0, 0.911612f, 1.015625f, 1.005524f, 1}},
        {Ease::InOutElastic, {0, 0.011969f, 0.5f, 0.988031f, 1}},
        {Ease::Punch, {0, -0.675f, 0, 0.075f, 0}},
    };
    // Ties the table to the number of eases, so adding one without a row here fails the test.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kEaseCount));
    for (const auto& c : cases) {
        for (int i = 0; i < 5; ++i) {
            float t = i * 0.25f;
            // Many table values are rounded to six decimals, so the tolerance is wider than that
            // rounding and the float error together.
            EXPECT_NEAR(EaseFraction(c.ease, t), c.at[i], 2e-5f)
                << "ease " << static_cast<int>(c.ease) << " at " << t;
        }
        // Progress outside 0..1 holds the ends.
        EXPECT_FLOAT_EQ(EaseFraction(c.ease, -1), c.at[0]);
        EXPECT_FLOAT_EQ(EaseFraction(c.ease, 2), c.at[4]);
    }
}

// Samples the curve in steps of a thousandth to find its highest point, which must lie past the
// target and before 0.6 of the time. Near the end the curve may still wobble, but by no more than
// 0.03.
TEST(EaseCurves, SpringOvershootsAndSettles) {
    float peak = 0, peakAt = 0;
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f, v = SpringFraction(t);
        if (v > peak) peak = v, peakAt = t;
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peakAt, 0.6f);
    // The last tenth stays close to the end and lands on it.
    for (int i = 900; i <= 1000; ++i)
        EXPECT_NEAR(SpringFraction(i / 1000.0f), 1.0f, 0.03f);
    EXPECT_FLOAT_EQ(SpringFraction(1), 1);
}

TEST(EaseCurves, SceneFilesNameOrNumberThem) {
    // The codec turns names into values through this registration, so it has to come before the
    // first load below.
    RegisterEaseNames();
    struct Case {
        Json value;
        Ease ease;
    };
    // An ease may be written as a name or as its number; "spring" and 22 must give the same value.
    const Case cases[] = {{"easeOutBack", Ease::OutBack},
                          {"spring", Ease::Spring},
                          {22, Ease::Spring},
                          {"easeInOutSine", Ease::InOutSine},
                          {"punch", Ease::Punch}};
    for (const auto& c : cases) {
        FieldIO io;
        // Starts from Linear, which no case expects, so a load that reports success without
        // storing anything is caught.
        Ease e = Ease::Linear;
        EXPECT_TRUE(Codec<Ease>::Load(e, c.value, io)) << c.value;
        EXPECT_EQ(e, c.ease) << c.value;
    }
    FieldIO io;
    Loop l = Loop::None;
    EXPECT_TRUE(Codec<Loop>::Load(l, "pingPong", io));
    EXPECT_EQ(l, Loop::PingPong);
    // An unknown name is refused rather than mapped to a default.
    EXPECT_FALSE(Codec<Loop>::Load(l, "bounce", io));
    EXPECT_EQ(Codec<Ease>::Save(Ease::OutExpo, io), "easeOutExpo");
}

class TweenTest : public test::EngineFixture {
  protected:
    TweenTest() : tweens(Tweens::Install(engine)) {}
    // Places the object in its parent's space; without a parent it becomes a root, where local and
    // world positions agree.
    Object* Make(Vec3 localPos = {}, Object* parent = nullptr) {
        Object* o = engine.CreateObject("t", parent);
        o->transform().SetLocalPosition(localPos);
        return o;
    }
    Tweens& tweens;
};

// Compares axis by axis, so a failure shows which axis is off. The default tolerance allows for
// time added up over many frames.
void ExpectVec(Vec3 got, Vec3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// A second Install on the same engine returns the existing instance, so running tweens are not
// lost.
TEST_F(TweenTest, InstallIsIdempotent) {
    EXPECT_EQ(&Tweens::Install(engine), &tweens);
}

// Traces the linear 0 to 10 move past its one-second duration. With Loop, 2.8 s is two full passes
// plus 0.8, giving 8. With PingPong, 1.3 s is 0.3 of the way back, giving 7, and 2.2 s is 0.2 of
// the way out again, giving 2. Only the move without a loop stops running.
TEST_F(TweenTest, LoopTypes) {
    struct Case {
        const char* name;
        Loop loop;
        float after;  // seconds
        float x;      // local x of a linear 0 -> 10 move over 1 s
        bool running;
    };
    const Case cases[] = {
        {"none mid", Loop::None, 0.5f, 5, true},
        {"none end", Loop::None, 1.0f, 10, false},
        {"none after end", Loop::None, 1.6f, 10, false},
        {"loop restarts", Loop::Loop, 1.4f, 4, true},
        {"loop second pass", Loop::Loop, 2.8f, 8, true},
        {"ping-pong end of first leg", Loop::PingPong, 1.0f, 10, true},
        {"ping-pong going back", Loop::PingPong, 1.3f, 7, true},
        {"ping-pong home", Loop::PingPong, 2.0f, 0, true},
        {"ping-pong out again", Loop::PingPong, 2.2f, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Make();
        auto h = tweens.MoveLocalX(*o, 10, 1).SetEase(Ease::Linear).SetLoop(c.loop);
        RunSeconds(c.after);
        EXPECT_NEAR(o->transform().localPosition().x, c.x, 1e-3f);
        EXPECT_EQ(h.IsRunning(), c.running);
        // The looping cases would otherwise still be running when their object is destroyed. Each
        // case starts with a fresh object at 0.
        tweens.Stop(*o);
        engine.Destroy(o);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutExpoWithoutLoop) {
    Object* o = Make();
    auto h = tweens.MoveLocalX(*o, 1, 1);
    RunSeconds(0.2f);
    // Out-expo at 0.2 is 1 - 2^-2 = 0.75, far from the 0.2 of a linear move, so a wrong default
    // would show.
    EXPECT_NEAR(o->transform().localPosition().x, EaseFraction(Ease::OutExpo, 0.2f), 1e-4f);
    RunSeconds(0.8f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TweenTest, SpringTweenOvershootsThenRestsOnTarget) {
    Object* o = Make({1500, -20, 0});
    // Only x is named, so y stays at -20 although the target vector holds 0 for it.
    tweens.MoveTo(*o, {0, 0, 0}, 0.4f, Space::Self, Axes::X).SetEase(Ease::Spring);
    float lowest = 1e9f;
    // Twenty frames of 0.02 s cover the whole 0.4 s. The curve reaches about 1.051 half way, which
    // puts x near 1500 * (1 - 1.051), or -76, comfortably below the -50 asked for.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        lowest = std::min(lowest, o->transform().localPosition().x);
    }
    EXPECT_LT(lowest, -50.0f);  // went past 0
    ExpectVec(o->transform().localPosition(), {0, -20, 0});
    EXPECT_EQ(tweens.CountOn(*o), 0);
}

// The position at the time of the call is the goal and the argument is the start. The jump happens
// inside the call, so the object does not show at its goal while the delay runs.
TEST_F(TweenTest, MoveFromJumpsBeforeItsDelay) {
    Object* o = Make({-285, -20, 0});
    tweens.MoveFrom(*o, {1500, 0, 0}, 0.4f, Space::Self, Axes::X).SetDelay(0.16f).SetEase(Ease::Linear);
    // At once, before any frame: only x jumped.
    ExpectVec(o->transform().localPosition(), {1500, -20, 0});
    RunSeconds(0.14f);
    ExpectVec(o->transform().localPosition(), {1500, -20, 0});
    // 0.36 s have now passed: 0.16 s of delay and 0.2 s of the 0.4 s move. The midpoint of 1500
    // and -285 is 607.5.
    RunSeconds(0.22f);  // 0.2 s into the move: half way
    EXPECT_NEAR(o->transform().localPosition().x, (1500 - 285) / 2.0f, 0.5f);
    RunSeconds(0.3f);
    ExpectVec(o->transform().localPosition(), {-285, -20, 0});
}

TEST_F(TweenTest, ScaleFromAndScaleBy) {
    Object* pulse = Make();
    // The 0 given for z is ignored because only x and y are named; z keeps its scale of 1.
    tweens.ScaleFrom(*pulse, {1.1f, 1.1f, 0}, 0.5f, Axes::XY).SetEase(Ease::Linear).SetLoop(Loop::PingPong);
    ExpectVec(pulse->transform().localScale(), {1.1f, 1.1f, 1});
    Object* grow = Make();
    grow->transform().SetLocalScale({2, 2, 2});
    // Factors multiply the current scale: 2 * 1.5 = 3 and 2 * 3 = 6, with half of each change done
    // after half a second. The factor for z is not applied.
    tweens.ScaleBy(*grow, {1.5f, 3, 1}, 1, Axes::XY).SetEase(Ease::Linear);
    RunSeconds(0.5f);
    ExpectVec(pulse->transform().localScale(), {1, 1, 1});
    ExpectVec(grow->transform().localScale(), {2.5f, 4, 2});
    // The pulse is 0.26 s into its second leg of 0.5 s, so it has covered 0.52 of the way back to
    // 1.1, giving 1.052.
    RunSeconds(0.26f);  // 0.26 s on the way back
    ExpectVec(pulse->transform().localScale(), {1.052f, 1.052f, 1});
    RunSeconds(0.24f);
    ExpectVec(grow->transform().localScale(), {3, 6, 2});
}

// Two moves can share an object when they name different axes. Neither writes z, so a value set
// from outside half way through must still be there at the end.
TEST_F(TweenTest, NamedAxesLeaveTheOthersFree) {
    Object* o = Make({1, 2, 3});
    tweens.MoveLocalX(*o, 11, 1).SetEase(Ease::Linear);
    tweens.MoveTo(*o, {0, 12, 0}, 1, Space::Self, Axes::Y).SetEase(Ease::Linear);
    RunSeconds(0.5f);
    ExpectVec(o->transform().localPosition(), {6, 7, 3});
    o->transform().SetLocalPosition({6, 7, 100});  // someone else moves z
    RunSeconds(0.5f);
    ExpectVec(o->transform().localPosition(), {11, 12, 100});
}

// The parent stands at x = 100, so a world target of 110 has to become a local 10.
TEST_F(TweenTest, WorldAndLocalSpaces) {
    Object* parent = Make({100, 0, 0});
    Object* child = Make({0, 0, 0}, parent);
    tweens.MoveTo(*child, {110, 5, 0}, 1, Space::World).SetEase(Ease::Linear);
    RunSeconds(1);
    ExpectVec(child->transform().position(), {110, 5, 0});
    ExpectVec(child->transform().localPosition(), {10, 5, 0});
}

// From -20 to 40 is 60 degrees through zero, or 300 the other way. Half way along the short turn
// is 10. Angles read back in 0..360, so the start of -20 appears as 340 when the swing returns.
TEST_F(TweenTest, PendulumRotationTurnsTheShortWay) {
    Object* o = Make();
    o->transform().SetLocalEulerAngles({0, 0, -20});
    tweens.RotateTo(*o, {0, 0, 40}, 2, Space::Self, Axes::Z).SetEase(Ease::InOutSine).SetLoop(Loop::PingPong);
    RunSeconds(1);
    EXPECT_NEAR(o->transform().localEulerAngles().z, 10, 0.05f);
    RunSeconds(1);
    EXPECT_NEAR(o->transform().localEulerAngles().z, 40, 0.05f);
    RunSeconds(2);
    EXPECT_NEAR(o->transform().localEulerAngles().z, 340, 0.05f);
    EXPECT_NEAR(o->transform().localEulerAngles().x, 0, 0.05f);
}

// The scale is the start plus 0.1 times the curve, which rises to about 1 and dips to about
// -0.675. That bounds the high near 1.1 and puts the low near 0.93.
TEST_F(TweenTest, PunchScaleWobblesBackToItsStartEachPass) {
    Object* o = Make();
    tweens.PunchScale(*o, {0.1f, 0.1f, 0.1f}, 0.5f).SetLoop(Loop::Loop);
    // Both begin outside the expected range, so the first frame replaces them.
    float high = 0, low = 2;
    for (int i = 0; i < 24; ++i) {
        Frames(1);
        high = std::max(high, o->transform().localScale().x);
        low = std::min(low, o->transform().localScale().x);
    }
    EXPECT_GT(high, 1.09f);
    EXPECT_LT(high, 1.11f);
    EXPECT_LT(low, 0.95f);
    Frames(1);  // 0.5 s: the pass ends where it began
    ExpectVec(o->transform().localScale(), {1, 1, 1}, 2e-3f);
    // The looping tween is still alive at the end of a pass.
    EXPECT_EQ(tweens.CountOn(*o), 1);
}

// Stopping by object ends its move and its scale together, keeps the values reached so far, and
// leaves the other object's tween running.
TEST_F(TweenTest, StopLeavesTheObjectWhereItStands) {
    Object* a = Make();
    Object* b = Make();
    tweens.MoveLocalX(*a, 10, 1).SetEase(Ease::Linear);
    tweens.ScaleTo(*a, {2, 2, 2}, 1).SetEase(Ease::Linear);
    tweens.MoveLocalX(*b, 10, 1).SetEase(Ease::Linear);
    RunSeconds(0.5f);
    tweens.Stop(*a);
    EXPECT_EQ(tweens.CountOn(*a), 0);
    RunSeconds(0.5f);
    EXPECT_NEAR(a->transform().localPosition().x, 5, 1e-3f);
    EXPECT_NEAR(a->transform().localScale().x, 1.5f, 1e-3f);
    EXPECT_NEAR(b->transform().localPosition().x, 10, 1e-3f);
}

// RunSeconds counts unscaled time: at scale 0 nothing moves, and at 0.5 one second advances the
// tween by half a second, to 5. Time spent inactive is not caught up later, so the last half of
// the move still needs 0.5 s.
TEST_F(TweenTest, RunsInScaledTimeAndPausesWhileInactive) {
    Object* o = Make();
    tweens.MoveLocalX(*o, 10, 1).SetEase(Ease::Linear);
    engine.time().timeScale = 0;
    RunSeconds(1);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0);
    engine.time().timeScale = 0.5f;
    RunSeconds(1);
    EXPECT_NEAR(o->transform().localPosition().x, 5, 1e-3f);
    engine.time().timeScale = 1;
    o->SetActive(false);
    RunSeconds(1);
    EXPECT_NEAR(o->transform().localPosition().x, 5, 1e-3f);
    o->SetActive(true);
    RunSeconds(0.5f);
    EXPECT_NEAR(o->transform().localPosition().x, 10, 1e-3f);
}

TEST_F(TweenTest, TweensDieWithTheirObject) {
    Object* o = Make();
    // Ping-pong does not end by itself, so a tween that is gone afterwards was removed because its
    // object was destroyed.
    auto h = tweens.MoveLocalX(*o, 10, 1).SetLoop(Loop::PingPong);
    Frames(2);
    engine.Destroy(o);
    Frames(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(tweens.count(), 0);
    h.SetDelay(1).SetEase(Ease::Linear).Stop();  // harmless on a dead tween
}

TEST_F(TweenTest, StartsCountingTheFrameAfterItIsMade) {
    // Made during a frame update, the tween's delay starts with the next frame, like a timed call.
    struct Starter : Component {
        Tweens* tw = nullptr;
        bool made = false;
        void Update() override {
            // The flag limits this to one tween; starting another in later updates would restart
            // the measured move.
            if (!made) tw->MoveLocalX(object(), 10, 1).SetEase(Ease::Linear), made = true;
        }
    };
    Object* o = Make();
    o->AddComponent<Starter>()->tw = &tweens;
    Frames(1);  // made now
    // Had the tween advanced in the frame that made it, x would already be 10 * 0.02 = 0.2.
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0);
    RunSeconds(0.5f);
    EXPECT_NEAR(o->transform().localPosition().x, 5, 1e-3f);
}

TEST_F(TweenTest, CompletionMayStartTheNextLeg) {
    Object* o = Make();
    int legs = 0;
    // Both are declared before either is filled in, because each lambda refers to the other. They
    // are read only when a leg completes, by which time both hold their functions.
    std::function<void()> out, back;
    out = [&] { ++legs, tweens.MoveLocalX(*o, 0, 1).SetEase(Ease::Linear).OnComplete(back); };
    back = [&] { ++legs, tweens.MoveLocalX(*o, 13, 1).SetEase(Ease::Linear).OnComplete(out); };
    tweens.MoveLocalX(*o, 13, 1).SetEase(Ease::Linear).OnComplete(out);
    RunSeconds(1.0f);
    EXPECT_NEAR(o->transform().localPosition().x, 13, 1e-3f);
    RunSeconds(1.0f);  // the next leg started a frame later
    EXPECT_NEAR(o->transform().localPosition().x, 0, 1e-3f);
    // The first leg's end called out and the second's called back. A third leg has been made by
    // then but has not moved yet, so x still reads 0.
    EXPECT_EQ(legs, 2);
}

// A looping tween with no length ends after one frame at its target instead of repeating without
// end.
TEST_F(TweenTest, ZeroDurationLandsAtOnce) {
    Object* o = Make();
    tweens.MoveLocalX(*o, 7, 0).SetLoop(Loop::Loop);
    Frames(1);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 7);
    EXPECT_EQ(tweens.count(), 0);
}

}  // namespace
}  // namespace eng
