// The wheel's sub-step stages one by one, with plain numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/WheelCollider_Stages.h"

namespace eng::test {
namespace {

using namespace wheel_stages;

TEST(WheelStages, SpinFollowsMotorDampingAndBrake) {
    struct Case {
        const char* name;
        float spin, motor, brake, damping;
        // From a spin of 2, stopping uses 2 of the brake's 5 and leaves 3. Against a motor of 100
        // the brake first cancels the 1 rad/s just added and leaves 4, so the motor has to be
        // applied before the brake.
        float expectedSpin, expectedBrakeLeft;
    };
    // Inertia 1, one 0.01 s sub-step.
    const Case cases[] = {
        {"motor spins a wheel up", 0, 100, 0, 0, 1.0f, 0},
        {"damping slows it", 10, 0, 0, 5, 9.5f, 0},
        {"brake slows without stopping", 10, 0, 500, 0, 5.0f, 0},
        {"brake stops it and keeps the rest", 2, 0, 500, 0, 0.0f, 3.0f},
        {"brake never turns it backwards", -2, 0, 500, 0, 0.0f, 3.0f},
        {"brake against the motor", 0, 100, 500, 0, 0.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SpinResult r = Spin(c.spin, c.motor, c.brake, c.damping, 1.0f, 0.01f);
        EXPECT_NEAR(r.spin, c.expectedSpin, 1e-5f) << c.name;
        EXPECT_NEAR(r.brakeLeft, c.expectedBrakeLeft, 1e-5f) << c.name;
    }
}

// The force is the weight, plus 20000 per metre past the target, plus 2000 per m/s of inward
// speed. At 0.15 m that is 3000 + 20000 * 0.05 = 4000. Fully out and springing back it would be
// 3000 - 2000 - 2000 = -1000, which is clamped to 0 because a negative force would pull the body
// down.
TEST(WheelStages, SuspensionCarriesItsWeightAtTheTargetAndNeverPulls) {
    const JointSpring spring{20000, 2000, 0.5f};
    struct Case {
        const char* name;
        float compression, speed, expected;
    };
    // 3000 N of weight on 0.2 m of travel: the target is 0.1 m in.
    const Case cases[] = {
        {"at the target", 0.1f, 0, 3000},
        {"pushed further in", 0.15f, 0, 4000},
        {"moving inwards", 0.1f, 0.5f, 4000},
        {"fully out and springing back", 0.0f, -1.0f, 0},
        {"hanging out of the travel", 0.0f, 0, 1000},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SuspensionForce(spring, 3000, c.compression, 0.2f, c.speed), c.expected, 1e-2f) << c.name;
}

TEST(WheelStages, CompressionSpeedIsHowFastTheRayToTheGroundShortens) {
    const float tilt = 10 * 0.017453293f;  // the body pitched nose down by 10 degrees
    const btVector3 up(0, 1, 0), tilted(0, std::cos(tilt), std::sin(tilt)), flat(0, 1, 0);
    struct Case {
        const char* name;
        btVector3 velocity, upAxis, normal;
        float expected;
    };
    // The expected values follow -dot(velocity, normal) / dot(upAxis, normal). Projecting the
    // velocity onto the tilted axis instead would read 30 * sin(10°) = 5.2 m/s of false movement
    // on a level drive. On the slope the dot product is 3 * 0.957 - 10 * 0.287, about 0.
    const Case cases[] = {
        {"sinking straight down", {0, -1, 0}, up, flat, 1},
        {"rising", {0, 0.5f, 0}, up, flat, -0.5f},
        {"fast and level on a tilted suspension", {0, 0, 30}, tilted, flat, 0},
        {"fast and sinking on a tilted suspension", {0, -1, 30}, tilted, flat, 1 / std::cos(tilt)},
        {"sliding along a slope it rests on", {0, 3, 10}, up, btVector3(0, 0.957f, -0.287f).normalized(), 0},
    };
    // The tolerance still tells 1 / cos(10°) = 1.0154 from a plain 1, yet absorbs the rounded
    // slope normal.
    for (const Case& c : cases)
        EXPECT_NEAR(CompressionSpeed(c.velocity, c.upAxis, c.normal), c.expected, 2e-3f) << c.name;
}

TEST(WheelStages, TyreGripsUpToWhatMatchesTreadAndGround) {
    const WheelFrictionCurve forward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    const WheelFrictionCurve sideways{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    // Each case overwrites the speeds, the brake and the load. The denominators act as inverse
    // masses: removing a speed v takes an impulse of v * 250.
    auto base = [] {
        TyreInput in;
        in.radius = 0.5f;
        in.inertia = 1;
        in.load = 4000;
        in.h = 0.01f;
        in.denomForward = in.denomSide = 1.0f / 250;  // a quarter of a 1,000 kg car
        return in;
    };
    struct Case {
        const char* name;
        float vLong, vLat, spin, brakeLeft, load;
        // Signs of the impulses (-1, 0, +1), and whether the forward one stops at the balance.
        int longSign, latSign;
        bool longAtBalance;
    };
    // The tread moves at spin * 0.5, so a spin of 20 matches 10 m/s without slip, while 10 gives a
    // tread at 5 m/s that drags the car back. The locked wheel needs only 0.05 * 250 = 12.5 to
    // stop, small against load * step = 8000 * 0.01 = 80, so the balance ends the impulse before
    // grip runs out.
    const Case cases[] = {
        {"free rolling", 10, 0, 20, 0, 4000, 0, 0, false},
        {"wheel spin pushes forwards", 0, 0, 20, 0, 4000, +1, 0, false},
        {"slow wheel on a fast car drags it back", 10, 0, 10, 0, 4000, -1, 0, false},
        {"locked wheel on a crawling car stops it", 0.05f, 0, 0, 50, 8000, -1, 0, true},
        {"sideways slide is resisted", 10, 2, 20, 0, 4000, 0, -1, false},
        {"no load, no grip", 0, 2, 20, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        TyreInput in = base();
        in.vLong = c.vLong, in.vLat = c.vLat, in.spin = c.spin, in.brakeLeft = c.brakeLeft, in.load = c.load;
        TyreResult r = TyreForce(forward, sideways, in);
        // Anything below 1e-6 counts as zero, so rounding in a balanced case does not read as a
        // direction.
        auto sign = [](float v) { return std::abs(v) < 1e-6f ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ(sign(r.longImpulse), c.longSign) << c.name;
        EXPECT_EQ(sign(r.latImpulse), c.latSign) << c.name;
        // Never more than the curve's peak allows.
        EXPECT_LE(std::abs(r.longImpulse), forward.extremumValue * c.load * in.h + 1e-4f) << c.name;
        EXPECT_LE(std::abs(r.latImpulse), sideways.extremumValue * c.load * in.h + 1e-4f) << c.name;
        // Never more than what brings the tread to the ground's speed, or the slide to a stop.
        EXPECT_LE(std::abs(r.latImpulse), std::abs(c.vLat / in.denomSide) + 1e-4f) << c.name;
        if (c.longAtBalance) {
            EXPECT_NEAR(r.longImpulse, -c.vLong / in.denomForward, 1e-4f) << c.name;
        }
        // The ground's reaction turns the wheel towards the ground's speed.
        float before = std::abs(c.spin * in.radius - c.vLong), after = std::abs(r.spin * in.radius - c.vLong);
        // An impulse that overshot could leave the tread slipping faster the other way, and the
        // slip would swing from one sub-step to the next.
        EXPECT_LE(after, before + 1e-4f) << c.name;
    }
}

}  // namespace
}  // namespace eng::test
