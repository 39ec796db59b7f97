// The car on a flat test ground, for a slow, a middle and a fast tuning: standing, accelerating,
// braking, cornering, jumping and hitting a wall.
#include <algorithm>
#include <cstdio>

#include "tests/engine/kits/CarTestCar.h"

namespace eng::test {
namespace {

// Frames(1) is taken as one 0.02 s step throughout, so seconds * 50 is the number of frames; each
// test drives one car per tuning and destroys it before the next takes its place.
class CarDriveTest : public CarTest {
  protected:
    // Steps until done() or the time runs out; false when it ran out.
    template <class F>
    bool DriveUntil(float seconds, F&& done) {
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            Frames(1);
            if (done()) return true;
        }
        return false;
    }
    // Full throttle from a standstill to the top speed: the time to 100 km/h and the speed reached.
    struct Sprint {
        float to100Seconds = -1;
        float topKmh = 0;
    };
    Sprint FullThrottle(CarController& car, float seconds) {
        Sprint s;
        car.driverInput = {.throttle = 1};
        for (int i = 1; i <= static_cast<int>(seconds * 50); ++i) {
            Frames(1);
            float kmh = car.forwardSpeed() * 3.6f;
            // Records only the first crossing, as the value is negative until then. i counts from
            // 1, so it is the number of frames already run: a crossing on frame 250 gives 5.0 s. A
            // car that stays below 100 km/h keeps -1.
            if (s.to100Seconds < 0 && kmh >= 100) s.to100Seconds = i * 0.02f;
            s.topKmh = std::max(s.topKmh, kmh);
        }
        return s;
    }
};

TEST_F(CarDriveTest, AtRestItSettlesWithoutCreeping) {
    Ground();
    for (const CarTuning& t : kTunings) {
        CarController* car = MakeCar(t, {0, 0.5f, 0});  // dropped from a little above its rest
        RunSeconds(2);
        EXPECT_LT(Speed(*car), 0.05f) << t.name;
        EXPECT_TRUE(car->isGrounded()) << t.name;
        const Vec3 at = car->transform().position();
        RunSeconds(2);
        // Stricter than the speed check: 0.05 m/s for 2 s would allow 0.1 m of creep, this allows
        // 0.02.
        EXPECT_LT(Distance(car->transform().position(), at), 0.02f) << t.name;
        engine.Destroy(&car->object());
        Frames(1);
    }
}

TEST_F(CarDriveTest, FullThrottleReachesATopSpeedThatRisesWithTheTuningAndItBrakesToAStop) {
    Ground(4000);
    float previousTop = 0;
    for (const CarTuning& t : kTunings) {
        // The ground reaches from z = -2000 to 2000. At the upper limit of 247 km/h, 68.7 m/s, the
        // fast car covers at most 2750 m in 40 s, so about 1000 m are left for braking.
        CarController* car = MakeCar(t, {0, 0.2f, -1800});
        RunSeconds(1);
        Sprint s = FullThrottle(*car, 40);
        // The bands of the three tunings don't overlap: 102 to 113, 158 to 175 and 223 to 247
        // km/h.
        EXPECT_GT(s.topKmh, t.topSpeedKmh * 0.93f) << t.name;
        EXPECT_LT(s.topKmh, t.topSpeedKmh * 1.03f) << t.name;
        EXPECT_GT(s.topKmh, previousTop) << t.name;
        previousTop = s.topKmh;
        EXPECT_EQ(car->gear(), static_cast<int>(car->gearRatios.size())) << t.name;
        EXPECT_GT(car->transform().up().y, 0.98f) << t.name;

        // Full brakes from 100 km/h (from the top speed when that is lower) to a stop, running straight.
        const float from = std::min(100.0f, s.topKmh) / 3.6f;
        car->driverInput = {.brake = 0.4f};
        ASSERT_TRUE(DriveUntil(20, [&] { return car->forwardSpeed() <= from; })) << t.name;
        const Vec3 start = car->transform().position(), ahead = car->transform().forward();
        const float headingBefore = Heading(*car);
        car->driverInput = {.brake = 1};
        ASSERT_TRUE(DriveUntil(10, [&] { return car->forwardSpeed() < 0.1f; })) << t.name;
        const float stopping = Distance(car->transform().position(), start);
        // The distance v² / (2a) at a = 0.6 g: from 100 km/h, 27.8 m/s, that is about 65.6 m.
        EXPECT_LT(stopping, from * from / (2 * 0.6f * 9.81f)) << t.name;  // better than 0.6 g
        EXPECT_LT(Distance(car->transform().position(), start + ahead * stopping), 0.5f)
            << t.name;  // straight on
        EXPECT_NEAR(Heading(*car), headingBefore, 2) << t.name;
        car->driverInput = {};
        RunSeconds(2);
        EXPECT_LT(Speed(*car), 0.05f) << t.name;
        std::printf("[ figures  ] %-6s top %.1f km/h, 0-100 %.2f s, 100-0 in %.1f m\n", t.name, s.topKmh,
                    s.to100Seconds, stopping);
        engine.Destroy(&car->object());
        Frames(1);
    }
}

TEST_F(CarDriveTest, TurnsATwentyMetreCircleWithoutRolling) {
    Ground();
    for (const CarTuning& t : kTunings) {
        CarController* car = MakeCar(t, {10, 0.2f, 0});  // on the circle round the origin, heading +z
        RunSeconds(1);
        // Hold 30 km/h and steer onto the circle of radius 10 m, turning left.
        float turned = 0, lastHeading = Heading(*car), worstUp = 1, worstOff = 0;
        for (int i = 0; i < 50 * 30 && turned < 400; ++i) {
            const Vec3 p = car->transform().position();
            const float r = std::sqrt(p.x * p.x + p.z * p.z);
            // At the start, (10, 0, 0), this gives (0, 0, 1), the car's initial heading. The floor
            // of 0.1 keeps the division finite at the centre.
            const Vec3 tangent =
                Vec3{-p.z, 0, p.x} * (1 / std::max(0.1f, r));  // anticlockwise seen from above
            const Vec3 f = car->transform().forward();
            const float headingError = std::atan2(Dot(Cross(f, tangent), Vec3::Up()), Dot(f, tangent));
            const float kmh = car->forwardSpeed() * 3.6f;
            // Full throttle below about 26.7 km/h, 0.6 at 28, none from 30; the brake only joins
            // above 34, so between them the car coasts.
            car->driverInput.throttle = std::clamp((30 - kmh) * 0.3f, 0.0f, 1.0f);
            car->driverInput.brake = kmh > 34 ? 0.3f : 0.0f;
            // Steer is negative to the left. On the circle and along the tangent the sum is -0.5,
            // the steady left turn; 2 m too far out it is -0.5 - 0.5 = -1, full left.
            car->driverInput.steer = std::clamp(1.2f * headingError - (r - 10) * 0.25f - 0.5f, -1.0f, 1.0f);
            Frames(1);
            const float h = Heading(*car);
            turned += std::abs(DeltaAngle(lastHeading, h));
            lastHeading = h;
            worstUp = std::min(worstUp, car->transform().up().y);
            // The first quarter turn is left out, while the car is still finding the circle.
            if (turned > 90) worstOff = std::max(worstOff, std::abs(r - 10));
        }
        EXPECT_GE(turned, 360) << t.name;
        EXPECT_GT(worstUp, 0.9f) << t.name;  // leaning, never rolling
        EXPECT_LT(worstOff, 2.5f) << t.name;
        engine.Destroy(&car->object());
        Frames(1);
    }
}

TEST_F(CarDriveTest, JumpsATwoMetreRampAndLandsOnItsWheels) {
    Ground();
    // A ramp rising 2 m over 9 m along +z, its lip at z = 0.
    const float len = 9.2f, angle = std::atan2(2.0f, 9.0f) * kRad2Deg;
    for (const CarTuning& t : kTunings) {
        // The centre is at half the rise, 1, less half the box's thickness, 0.2, so that it is the
        // upper face that climbs from 0 to 2. The negative pitch lifts the +z end by about 12.5°.
        Object* ramp = Box("Ramp", {0, 1.0f - 0.2f, -4.5f}, {6, 0.4f, len}, {-angle, 0, 0});
        CarController* car = MakeCar(t, {0, 0.2f, -60});
        car->selfRightSeconds = 0;  // it must land on its wheels by itself
        RunSeconds(1);
        const float approachKmh = std::min(75.0f, t.topSpeedKmh * 0.8f);
        bool airborne = false, landed = false;
        float worstUp = 1;
        for (int i = 0; i < 50 * 20 && !landed; ++i) {
            const float kmh = car->forwardSpeed() * 3.6f;
            const bool approaching = car->transform().position().z < -10;
            car->driverInput.throttle =
                approaching ? std::clamp((approachKmh - kmh) * 0.2f, 0.0f, 1.0f) : 0.0f;
            Frames(1);
            const bool past = car->transform().position().z > 1;
            if (past && !car->isGrounded()) airborne = true;
            if (airborne) worstUp = std::min(worstUp, car->transform().up().y);
            // Landing counts only beyond z = 4, so a wheel still touching around the lip doesn't
            // end the run.
            landed = airborne && car->transform().position().z > 4 && car->isGrounded();
        }
        ASSERT_TRUE(airborne) << t.name;
        ASSERT_TRUE(landed) << t.name;
        RunSeconds(2);
        EXPECT_GT(car->transform().up().y, 0.95f) << t.name;
        EXPECT_GT(worstUp, 0.7f) << t.name;
        int grounded = 0;
        for (auto* w : {car->wheelFrontLeft.get(), car->wheelFrontRight.get(), car->wheelRearLeft.get(),
                        car->wheelRearRight.get()})
            grounded += w->isGrounded() ? 1 : 0;
        EXPECT_EQ(grounded, 4) << t.name;
        engine.Destroy(&car->object());
        engine.Destroy(ramp);
        Frames(1);
    }
}

TEST_F(CarDriveTest, DoesNotPassThroughAThinWallAtTopSpeed) {
    Ground(4000);
    for (const CarTuning& t : kTunings) {
        // At 240 km/h the car moves 1.33 m per 0.02 s step, more than five times the wall's depth,
        // so a check of the positions at the ends of steps alone could miss the wall.
        Object* wall = Box("Wall", {0, 2, 40}, {12, 4, 0.25f});
        CarController* car = MakeCar(t, {0, 0.2f, 0});
        RunSeconds(1);
        // Already at its top speed, foot down.
        car->rigidbody()->velocity = {0, 0, t.topSpeedKmh / 3.6f};
        car->driverInput = {.throttle = 1};
        float furthest = 0;
        for (int i = 0; i < 50 * 3; ++i) {
            Frames(1);
            // The furthest point is kept because a car that went through and came back would pass
            // a check of the final position alone.
            furthest = std::max(furthest, car->transform().position().z);
        }
        EXPECT_LT(furthest, 40.0f) << t.name;
        EXPECT_LT(car->transform().position().z, 40.0f) << t.name;
        EXPECT_GE(car->hitCount(), 1) << t.name;
        engine.Destroy(&car->object());
        engine.Destroy(wall);
        Frames(1);
    }
}

}  // namespace
}  // namespace eng::test
