/*
 * Checks how props that turn behave over time: a pendulum that swings or spins by the frame, and
 * several spinners that turn at a rate per second. Each test makes an object, adds one component,
 * sets its fields before the first frame runs, then advances the engine and compares rotations.
 * Cases in a loop share one engine, so the time scale is put back to 1 and the object destroyed
 * before the next case starts.
 */
#include <functional>

#include "game/props/ObjectRotateTo.h"
#include "game/props/Rotate.h"
#include "game/props/RotateObject.h"
#include "game/props/RotateObjectDirections.h"
#include "game/props/RotatePendulumObject.h"
#include "game/props/RotateScript.h"
#include "tests/game/props/PropsFixture.h"

namespace props::test {
namespace {

using eng::Quat;
using eng::Vec3;
using Pendulum = RotatePendulumObject;

class Spinners : public PropsFixture {};

TEST_F(Spinners, PendulumSwingsBothWaysAboutItsStartingAngle) {
    eng::Object* arm = Make("Arm", {5, 0, 10});
    auto* p = arm->AddComponent<Pendulum>();
    p->r_type = Pendulum::Typee::Pendulum;
    p->pendulum_dist = 30;
    p->pendumum_time = 2;
    Frames(1);
    // The swing begins at its low end, not at the starting angle: 10 - 30 = -20. The high end is
    // 10 + 30 = 40, and one leg between them takes 2 s.
    EXPECT_NEAR(Signed(arm->transform().localEulerAngles().z), -20, 1e-3);
    struct Sample {
        float at;  // seconds since the start
        float z;
        // On average a leg covers 60 degrees in 2 s, or 0.6 degrees in a frame of 0.02 s. One
        // frame of drift therefore fits the 1.0 allowed at the halfway angle but not the 0.1
        // allowed at the ends.
        float tolerance;
    } samples[] = {{1.0f, 10, 1.0f}, {2.0f, 40, 0.1f}, {3.0f, 10, 1.0f}, {4.0f, -20, 0.1f}, {6.0f, 40, 0.1f}};
    // The frame already run counts as 0.02 s. The first sample so runs 1.0 + 0.02 - 0.02 = 1 s,
    // and later ones run only the gap since the sample before.
    float now = 0.02f;
    for (const Sample& s : samples) {
        RunSeconds(s.at + 0.02f - now);  // the swing counts from the frame after the start
        now = s.at + 0.02f;
        const Vec3 e = arm->transform().localEulerAngles();
        EXPECT_NEAR(Signed(e.z), s.z, s.tolerance) << "at " << s.at;
        EXPECT_NEAR(e.x, 5, 1e-2) << "the other angles stay";
    }
}

TEST_F(Spinners, PendulumWithAnAxisOutOfRangeStaysStill) {
    for (auto type : {Pendulum::Typee::Pendulum, Pendulum::Typee::Rotation}) {
        eng::Object* arm = Make("Arm", {0, 0, 10});
        auto* p = arm->AddComponent<Pendulum>();
        p->r_type = type;
        p->axis = static_cast<Pendulum::RotationAxis>(3);
        // Both modes get something to do, a distance for the swing and a speed for the spin, so a
        // type that ignored the bad axis would show up as movement.
        p->pendulum_dist = 30;
        p->speed = 5;
        RunSeconds(1);
        EXPECT_LT(eng::Angle(arm->transform().localRotation(), Quat::Euler(0, 0, 10)), 1e-3f);
    }
}

TEST_F(Spinners, PendulumSpinStepsPerFrameWhateverTheFrameRateOrTimeScale) {
    struct Case {
        float frameSeconds;
        int frames;
        float timeScale;
        // The spin adds `speed` degrees in each frame and takes no account of time: 60 frames of 2
        // degrees give 120, 30 longer frames give 60, and 10 frames at time scale 0 still give 20.
        float degrees;
    } cases[] = {{1.0f / 60, 60, 1, 120}, {1.0f / 30, 30, 1, 60}, {1.0f / 60, 10, 0, 20}};
    for (const Case& c : cases) {
        eng::Object* spinner = Make("Spinner");
        auto* p = spinner->AddComponent<Pendulum>();
        p->axis = Pendulum::RotationAxis::Y;
        p->speed = 2;
        engine.time().timeScale = c.timeScale;
        engine.RunFrames(c.frames, c.frameSeconds);
        EXPECT_LT(eng::Angle(spinner->transform().rotation(), Quat::Euler(0, c.degrees, 0)), 0.01f)
            << c.frames << " frames of " << c.frameSeconds;
        engine.Destroy(spinner);
        engine.time().timeScale = 1;
        Frames(1);
    }
}

TEST_F(Spinners, RateSpinnersTurnTheirWayForOneSecondAndStopWhenPaused) {
    struct Case {
        const char* name;
        Vec3 start;
        std::function<void(eng::Object*)> add;
        Quat after;  // after one second
    } cases[] = {
        {"RotateObject about y",
         {},
         [](eng::Object* o) { o->AddComponent<RotateObject>()->RoteationSpeed = 90; },
         Quat::Euler(0, 90, 0)},
        {"RotateObject about z",
         {},
         [](eng::Object* o) {
             auto* r = o->AddComponent<RotateObject>();
             r->RoteationSpeed = 90;
             r->mb_ZAxis = true;
         },
         Quat::Euler(0, 0, 90)},
        {"RotateObjectDirections on its own x",
         {},
         [](eng::Object* o) {
             auto* r = o->AddComponent<RotateObjectDirections>();
             r->RoteationSpeed = 45;
             r->X = true;
         },
         Quat::Euler(45, 0, 0)},
        {"RotateObjectDirections about the world's z when tilted",
         {90, 0, 0},
         [](eng::Object* o) {
             // The expected turn is multiplied on the left, so it acts about the world's z after
             // the tilt. A turn about the object's own z would be the same factor on the right.
             auto* r = o->AddComponent<RotateObjectDirections>();
             r->RoteationSpeed = 90;
             r->Z = true;
         },
         Quat::AngleAxis(90, {0, 0, 1}) * Quat::Euler(90, 0, 0)},
        {"ObjectRotateTo",
         {},
         [](eng::Object* o) { o->AddComponent<ObjectRotateTo>()->ySpeed = 45; },
         Quat::Euler(0, 45, 0)},
        {"RotateScript left at zero, the other way",
         {},
         [](eng::Object* o) { o->AddComponent<RotateScript>()->counterwise = -1; },
         Quat::Euler(0, -50, 0)},
        {"RotateScript with its own rates",
         {},
         [](eng::Object* o) {
             // Non-zero rates replace the built-in turn instead of adding to it: the result is 20
             // degrees about z with nothing about y, whereas zero rates give 50 degrees about y.
             o->AddComponent<RotateScript>()->VAl = {0, 0, 20};
         },
         Quat::Euler(0, 0, 20)},
        {"Rotate keeps its tilt",
         {20, 0, 0},
         [](eng::Object* o) { o->AddComponent<Rotate>(); },
         Quat::Euler(20, 100, 0)},
    };
    for (const Case& c : cases) {
        eng::Object* o = Make(c.name, c.start);
        c.add(o);
        RunSeconds(1);
        EXPECT_LT(eng::Angle(o->transform().rotation(), c.after), 0.05f) << c.name;
        // Taken after the full second of turning, so the ten frames at time scale 0 are compared
        // with where the object stopped. These components must scale by game time, unlike the
        // pendulum's spin.
        const Quat held = o->transform().rotation();
        engine.time().timeScale = 0;
        Frames(10);
        EXPECT_LT(eng::Angle(o->transform().rotation(), held), 1e-3f) << c.name << " turned while paused";
        engine.time().timeScale = 1;
        engine.Destroy(o);
        Frames(1);
    }
}

}  // namespace
}  // namespace props::test
