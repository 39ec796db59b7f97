/*
 * Checks the scalar helpers and the quaternion functions against values worked out by hand, within
 * small tolerances. Rotations are judged by what they do to the axis vectors and by their Euler
 * angles rather than by their components, so the tests fix the turning directions and the order of
 * the axes.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

using namespace eng;

namespace {
void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Math, ScalarHelpers) {
    // The angle blend does not wrap its result. From 350 to 10 the short way is +20, so halfway
    // gives 360 and not 0; from 0 to 190 it is -170, which is returned as it stands.
    struct Case {
        const char* name;
        float got, expected;
    } cases[] = {
        {"blend clamps t above 1", Lerp(2, 4, 1.5f), 4},
        {"blend clamps t below 0", Lerp(2, 4, -1), 2},
        {"blend halfway", Lerp(2, 4, 0.5f), 3},
        {"move towards reaches", MoveTowards(1, 1.05f, 0.1f), 1.05f},
        {"move towards steps", MoveTowards(1, 2, 0.25f), 1.25f},
        {"move towards down", MoveTowards(1, -2, 0.5f), 0.5f},
        {"repeat negative", Repeat(-30, 360), 330},
        {"repeat above", Repeat(725, 360), 5},
        {"angle blend across zero", LerpAngle(350, 10, 0.5f), 360},
        {"angle blend the short way", LerpAngle(10, 350, 0.5f), 0},
        {"angle blend clamps t", LerpAngle(0, 90, 2), 90},
        {"angle blend at 180", LerpAngle(0, 180, 1), 180},
        {"angle blend past 180 goes back", LerpAngle(0, 190, 1), -170},
        {"clamp", Clamp(5.0f, 0.0f, 3.0f), 3},
    };
    for (auto& c : cases)
        EXPECT_NEAR(c.got, c.expected, 1e-4f) << c.name;
}

// Angles come back wrapped: 400 as 40 and -10 as 350. The x values in the table stay within 90
// degrees of level, because a steeper pitch has an equal rotation with other angles and would not
// return as it went in.
TEST(Math, EulerRoundTripsInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{30, 0, 0}, {30, 0, 0}},           {{-30, 0, 0}, {330, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},     {{0, -90, 0}, {0, 270, 0}},         {{0, 0, 45}, {0, 0, 45}},
        {{10, 20, 30}, {10, 20, 30}}, {{350, 200, 100}, {350, 200, 100}}, {{45, 400, -10}, {45, 40, 350}},
    };
    for (auto& c : cases) {
        Vec3 e = Quat::Euler(c.in).EulerAngles();
        ExpectVec(e, c.out, 2e-3f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(Math, EulerOrderIsZThenXThenY) {
    // A forward vector turned 90 about x (down) then 90 about y stays pointing down.
    ExpectVec(Quat::Euler(90, 90, 0) * Vec3::Forward(), {0, -1, 0});
    // Right turned 90 about z points up (left-handed: positive z turns x towards y), then about y stays up.
    ExpectVec(Quat::Euler(0, 90, 90) * Vec3::Right(), {0, 1, 0});
    // Yaw 90 turns forward to right.
    ExpectVec(Quat::Euler(0, 90, 0) * Vec3::Forward(), {1, 0, 0});
}

TEST(Math, LookRotationAndSlerp) {
    Quat q = Quat::LookRotation({1, 0, 0});
    ExpectVec(q * Vec3::Forward(), {1, 0, 0});
    ExpectVec(q * Vec3::Up(), {0, 1, 0});
    ExpectVec(q.EulerAngles(), {0, 90, 0});
    // Half of a 90 degree turn about one axis must be 45 about that axis.
    Quat half = Slerp(Quat::Identity(), Quat::Euler(0, 90, 0), 0.5f);
    ExpectVec(half.EulerAngles(), {0, 45, 0});
    EXPECT_NEAR(Angle(Slerp(Quat::Identity(), q, 3.0f), q), 0.0f, 1e-2f);  // t clamped
    ExpectVec(Quat::FromToRotation({0, 0, 1}, {0, 1, 0}) * Vec3::Forward(), {0, 1, 0});
}
