// The keyboard's driving: the ramps the on/off controls go through, how keys, a stick and on-screen
// buttons mix, and the share of the lock that full steering asks at speed; on the test car, what a held
// key turns at speed against what a script's full steering turns, and bricks falling on it as one crash.
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/VehicleInput.h"
#include "tests/engine/kits/CarTestCar.h"

namespace eng::test {
namespace {

TEST(KeyDriving, RampsLeanInLetGoFasterAndTurnBackThroughStraight) {
    struct Case {
        const char* name;
        float from, held, seconds, expected;
    };
    const Case cases[] = {
        {"a tenth of a second held", 0, 1, 0.1f, 0.25f},
        {"0.4 s held: full", 0, 1, 0.4f, 1},
        {"held longer stays full", 1, 1, 1, 1},
        {"let go: a tenth of a second", 1, 0, 0.1f, 0.4f},
        {"let go: straight within 0.17 s", 1, 0, 1.0f / 6, 0},
        {"the other way: through straight at once", 0.8f, -1, 0.1f, -0.25f},
        {"left works alike", 0, -1, 0.2f, -0.5f},
        {"a partial value as a button's target", 0, 0.5f, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDriving k;
        k.steer = c.from;
        // In physics steps, as a vehicle steps it.
        for (float t = 0; t < c.seconds - 1e-4f; t += 0.02f)
            k.Step(c.held, 0, 0, std::min(0.02f, c.seconds - t));
        EXPECT_NEAR(k.steer, c.expected, 1e-3f);
    }
    // The pedal keys are down (and up) within a fifteenth of a second.
    KeyDriving k;
    k.Step(0, 1, 0, 1.0f / 15);
    EXPECT_FLOAT_EQ(k.throttle, 1);
    k.Step(0, 0, 1, 1.0f / 15);
    EXPECT_FLOAT_EQ(k.throttle, 0);
    EXPECT_FLOAT_EQ(k.brake, 1);
    // Nonsense in, sense out.
    k.Step(NAN, 5, -3, INFINITY);
    EXPECT_FLOAT_EQ(k.steer, 0);
}

TEST(KeyDriving, KeysStickAndButtonsMixAndSteeringIsScaledByTheReach) {
    Input in;
    auto frame = [&] { in.BeginFrame(0.02f); };
    KeyDriving k;
    k.steerReach = 0.5f;
    // A stick alone: as it stands, scaled.
    in.SetAxis("Horizontal", -0.6f);
    in.SetAxis(kThrottleAxis, 0.3f);
    frame();
    VehicleInput v = ReadVehicleInput(in, k, 0.02f);
    EXPECT_NEAR(v.steer, -0.3f, 1e-4f);
    EXPECT_NEAR(v.throttle, 0.3f, 1e-4f);
    // A held key outranks the stick on its axis and ramps; Up is full within a few steps.
    in.KeyDown("D");
    in.KeyDown("Up");
    frame();
    for (int i = 0; i < 25; ++i)
        v = ReadVehicleInput(in, k, 0.02f);
    EXPECT_FLOAT_EQ(v.steer, 0.5f);
    EXPECT_FLOAT_EQ(v.throttle, 1);
    in.KeyUp("D");
    in.KeyUp("Up");
    in.SetAxis("Horizontal", 0);
    in.SetAxis(kThrottleAxis, 0);
    frame();
    for (int i = 0; i < 25; ++i)
        v = ReadVehicleInput(in, k, 0.02f);
    EXPECT_EQ(v, VehicleInput{});
    // On-screen buttons go through the same ramps, and the hand brake and boost are on or off.
    const VehicleInput buttons{.brake = 1, .steer = -1, .handBrake = true, .boost = true};
    v = ReadVehicleInput(in, k, 0.02f, buttons);
    EXPECT_NEAR(v.steer, -0.5f * 0.05f, 1e-4f);
    EXPECT_NEAR(v.brake, 0.3f, 1e-4f);
    EXPECT_TRUE(v.handBrake);
    EXPECT_TRUE(v.boost);
}

TEST(KeyDriving, TheReachIsTheShareOfTheLockThatCornersAtTheLimit) {
    struct Case {
        float speed, wheelbase, lock, lateral, expected;
    };
    const Case cases[] = {
        {2, 2.6f, 30, 7, 1},                                                // slow: all of it
        {20, 2.6f, 20, 7, std::atan(2.6f * 7 / 400) * 57.29578f / 20},      // about 0.13
        {30, 2.6f, 20, 7, std::atan(2.6f * 7 / 900) * 57.29578f / 20},      // less, faster
        {20, 1.45f, 20, 10, std::atan(1.45f * 10 / 400) * 57.29578f / 20},  // a motorbike
        {20, 2.6f, 20, 0, 1},
        {20, 2.6f, 0, 7, 1},
        {NAN, 2.6f, 20, 7, 1},
        {20, 0, 20, 7, 1},  // no limit
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SteerReach(c.speed, c.wheelbase, c.lock, c.lateral), c.expected, 1e-4f)
            << c.speed << " m/s, lock " << c.lock << ", " << c.lateral << " m/s²";
}

class KeyDrivingCar : public CarTest {};

// Held right at speed, a listening car corners at about its limit and keeps its grip; a script's full
// steering at the same speed asks for the whole lock, far more than the tyres hold.
TEST_F(KeyDrivingCar, AHeldKeyAtSpeedCornersAtTheLimit) {
    Ground(4000);
    struct Case {
        const char* name;
        bool keys;
    };
    float keyAngle = 0;
    for (Case c : {Case{"a held key", true}, Case{"a script's full steering", false}}) {
        SCOPED_TRACE(c.name);
        CarController* car = MakeCar(kTunings[1]);
        car->listenToDevices = c.keys;
        RunSeconds(0.5f);
        car->rigidbody()->velocity = {0, 0, 20};
        if (c.keys) engine.input().KeyDown("Right");
        float turned = 0, last = Heading(*car), lateral = 0;
        int samples = 0;
        for (int i = 0; i < 150; ++i) {
            // Hold the speed, as a driver would with the pedals.
            const float speed = Speed(*car);
            if (c.keys) {
                if (speed < 19.5f) engine.input().KeyDown("Up");
                if (speed > 20.5f) engine.input().KeyUp("Up");
            } else {
                car->driverInput = {.throttle = speed < 20 ? 0.6f : 0.0f, .steer = 1};
            }
            Frames(1);
            const float h = Heading(*car);
            const float rate = std::remainder(h - last, 360.0f) * kDeg2Rad / 0.02f;
            last = h;
            if (i >= 100) {
                lateral += rate * Speed(*car);
                ++samples;
            }
            turned += std::abs(rate) * 0.02f;
        }
        engine.input().KeyUp("Right");
        engine.input().KeyUp("Up");
        lateral /= samples;
        if (c.keys) {
            EXPECT_NEAR(lateral, car->deviceLateralAccel, car->deviceLateralAccel * 0.2f);
            EXPECT_NEAR(car->driverInput.steer, car->deviceKeys.steerReach, 1e-4f);
            EXPECT_LT(car->deviceKeys.steerReach, 0.3f);
            EXPECT_GT(Speed(*car), 18) << "it keeps its speed through the turn: no slide";
            keyAngle = std::abs(car->steerAngle());
        } else {
            EXPECT_FLOAT_EQ(car->driverInput.steer, 1);
            EXPECT_GT(std::abs(car->steerAngle()), 4 * keyAngle) << "the whole lock, far past the grip";
        }
        engine.Destroy(&car->object());
        Frames(1);
    }
}

// Bricks coming down on the car one after another, as a wall's do when it is driven through, are one
// crash: each dents, one report; a brick a while later is another crash.
TEST_F(KeyDrivingCar, BricksOneAfterAnotherAreOneCrash) {
    Ground();
    CarController* car = MakeCar(kTunings[1]);
    std::vector<float> reports;
    car->onDamage.AddListener([&](float v) { reports.push_back(v); });
    RunSeconds(1);
    std::vector<Object*> bricks;
    auto drop = [&](float z) {
        Object* brick = Box("Brick", {0, 3, z}, {0.8f, 0.5f, 0.8f});
        auto* rb = brick->AddComponent<Rigidbody>();
        rb->mass = 40;
        rb->velocity = {0, -8, 0};
        bricks.push_back(brick);
    };
    auto clear = [&] {
        for (Object* b : bricks)
            engine.Destroy(b);
        bricks.clear();
        Frames(1);
    };
    struct Case {
        float crashSeconds;
        std::size_t reports;
    };
    for (Case c : {Case{0, 3}, Case{car->crashSeconds, 1}}) {
        SCOPED_TRACE(c.crashSeconds);
        car->crashSeconds = c.crashSeconds;
        reports.clear();
        for (float z : {-1.4f, 0.0f, 1.4f}) {
            drop(z);
            RunSeconds(0.12f);
        }
        RunSeconds(1.5f);
        EXPECT_EQ(reports.size(), c.reports);
        clear();
    }
    reports.clear();
    drop(0);
    RunSeconds(1);
    EXPECT_EQ(reports.size(), 1u) << "a brick a while later: another crash";
}

}  // namespace
}  // namespace eng::test
