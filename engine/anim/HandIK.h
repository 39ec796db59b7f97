#pragma once
// The two-bone arm solver behind the animator's hand IK.
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace eng {

// One arm in its owner's space: where the shoulder sits, the bone lengths, and the direction the elbow
// bends towards (behind and outwards for a humanoid).
struct ArmRig {
    Vec3 shoulder;
    float upperLength = 0.28f;
    float lowerLength = 0.26f;
    Vec3 elbowHint;
    static ArmRig DefaultLeft() { return {{-0.18f, 1.42f, 0}, 0.28f, 0.26f, {-0.4f, 0, -1}}; }
    static ArmRig DefaultRight() { return {{0.18f, 1.42f, 0}, 0.28f, 0.26f, {0.4f, 0, -1}}; }
};

// A solved arm in world space.
struct ArmPose {
    Vec3 shoulder, elbow, hand;
    Quat handRotation;
    bool reached = true;  // the hand is on its target (false when the target lies out of reach)
};

// Places the elbow and hand so that the hand reaches target, keeping both bone lengths, the elbow bent
// towards hint (a direction). Out of reach: the arm points straight at the target. Too close: the hand
// stops at the nearest reachable distance along the same line.
ArmPose SolveTwoBone(Vec3 shoulder, float upperLength, float lowerLength, Vec3 target, Vec3 hint);

}  // namespace eng
