/*
 * Solves a shoulder, elbow and hand chain in closed form: it clamps the target distance to what
 * the bones allow, then places the elbow by the law of cosines.
 */
#include "engine/anim/HandIK.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Any unit vector at right angles to v.
Vec3 Perpendicular(Vec3 v) {
    // Crossing with a nearly parallel axis gives almost zero length, so steep vectors use Right.
    Vec3 p = std::fabs(v.y) < 0.9f ? Cross(v, Vec3::Up()) : Cross(v, Vec3::Right());
    return p.Normalized();
}
}  // namespace

ArmPose SolveTwoBone(Vec3 shoulder, float a, float b, Vec3 target, Vec3 hint) {
    ArmPose pose;
    pose.shoulder = shoulder;
    Vec3 toTarget = target - shoulder;
    float distance = toTarget.Length();
    Vec3 dir = distance > 1e-6f ? toTarget / distance : Vec3{0, -1, 0};
    // Keep the triangle valid: never fully straight or fully folded.
    const float minReach = std::fabs(a - b) + 1e-4f;
    const float maxReach = a + b - 1e-4f;
    float d = std::clamp(distance, minReach, maxReach);
    pose.reached = std::fabs(d - distance) < 1e-3f;

    Vec3 pole = hint - dir * Dot(hint, dir);
    pole = pole.SqrLength() > 1e-10f ? pole.Normalized() : Perpendicular(dir);

    // With a = 0.28, b = 0.26 and d = 0.4 the cosine is 0.7625, putting the elbow about 0.21 along
    // dir and 0.18 towards pole.
    float cosShoulder = std::clamp((a * a + d * d - b * b) / (2 * a * d), -1.0f, 1.0f);
    float sinShoulder = std::sqrt(std::max(0.0f, 1 - cosShoulder * cosShoulder));
    pose.elbow = shoulder + dir * (a * cosShoulder) + pole * (a * sinShoulder);
    pose.hand = shoulder + dir * d;
    return pose;
}

}  // namespace eng
