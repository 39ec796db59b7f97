/*
 * Computes joint angles from the animator's state name and normalized time, and eases the figure
 * towards them each frame. PoseOf works out a target without touching the scene; LateUpdate moves
 * current_ part of the way to it and writes the joints and the hips. ReachForHands comes last
 * because it overwrites arm rotations written just before. Start has to run first: it records the
 * hips' rest height and collects the renderers that FollowBody switches.
 */
#include "game/player/Characterlimbs.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"

using eng::Vec3;

namespace {

// Eased step from 0 at a to 1 at b, flat at both ends and held outside them; a and b must differ.
// Smooth(0, 1, 0.25) gives 0.0625 * 2.5 = 0.156, behind the straight line.
float Smooth(float a, float b, float v) {
    const float t = eng::Clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// A limb hangs along its joint's -y; a positive forward swing turns it towards +z.
constexpr float kForward = -1;

}  // namespace

// Joints a branch does not set stay at 0, and an unlisted state name gets the idle pose. Past t =
// 1 the sine-driven states simply repeat, while Jump and GetOnBike hold their end pose.
Characterlimbs::Pose Characterlimbs::PoseOf(std::string_view state, float t) {
    Pose p;
    const float phase = 2 * eng::kPi * t;
    const float s = std::sin(phase), c = std::cos(phase);
    // The legs run half a cycle apart. For Walk at t = 0 both thighs hang straight, with the left
    // knee at 6 + 30 = 36 degrees and the right at 6; at t = 0.25 the thighs stand at -25 and 25
    // with both knees at 6.
    auto legs = [&](float swing, float kneeBase, float kneeLift) {
        p.x[LegUL] = kForward * swing * s;
        p.x[LegUR] = -kForward * swing * s;
        p.x[LegLL] = kneeBase + kneeLift * std::max(0.0f, c);  // the knee bends as the leg comes forward
        p.x[LegLR] = kneeBase + kneeLift * std::max(0.0f, -c);
    };
    // Signs are opposite to the legs', so each arm swings against the leg on its own side.
    auto arms = [&](float swing, float elbow, float spread) {
        p.x[ArmUL] = -kForward * swing * s;
        p.x[ArmUR] = kForward * swing * s;
        p.x[ArmLL] = p.x[ArmLR] = kForward * elbow;
        p.z[ArmUL] = -spread;
        p.z[ArmUR] = spread;
    };
    if (state == "Walk") {
        legs(25, 6, 30);
        arms(20, 15, 5);
        p.x[Torso] = 3;
        // Twice per cycle, once for each step: highest at t = 0 with the legs together, lowest at
        // t = 0.25 with them furthest apart.
        p.bob = 0.02f * std::cos(2 * phase);
    } else if (state == "Run") {
        legs(45, 15, 70);
        arms(40, 85, 8);
        p.x[Torso] = 12;
        p.bob = 0.05f * std::cos(2 * phase);
    } else if (state == "Jump") {
        // Tucked on the way up, stretching out towards the landing.
        const float tuck = 1 - Smooth(0.55f, 1.0f, t);
        // Up to t = 0.55 tuck is 1, giving thighs -40, knees 70 and upper arms -160; by t = 1 it
        // is 0 and just the arms' -10 is left.
        p.x[LegUL] = p.x[LegUR] = kForward * 40 * tuck;
        p.x[LegLL] = p.x[LegLR] = 70 * tuck;
        p.x[ArmUL] = p.x[ArmUR] = kForward * (150 * tuck + 10);
        p.x[ArmLL] = p.x[ArmLR] = kForward * 15;
        p.z[ArmUL] = -15;
        p.z[ArmUR] = 15;
    } else if (state == "Fall") {
        p.x[ArmUL] = kForward * (110 + 25 * s);
        p.x[ArmUR] = kForward * (110 - 25 * s);
        p.z[ArmUL] = -45;
        p.z[ArmUR] = 45;
        p.x[LegUL] = kForward * 25 * std::sin(2 * phase);
        p.x[LegUR] = -p.x[LegUL];
        p.x[LegLL] = p.x[LegLR] = 35;
        p.x[Head] = -10;
    } else if (state == "GetOnBike") {
        // Put at the seat, the body drops until the standing foot is on the ground; the right leg swings
        // over, and the rider sits with the hands on the bars.
        const float over = std::sin(eng::kPi * eng::Clamp01(t / 0.6f));
        // Sitting starts at 0.35, before the leg's swing ends at 0.6, so the two overlap. At t =
        // 0.3 the right thigh is at -70 and 45 sideways; from 0.9 on both thighs rest at -80 and
        // both knees at 90.
        const float sit = Smooth(0.35f, 0.9f, t);
        p.x[LegUR] = kForward * (70 * over + 80 * sit);
        p.z[LegUR] = 45 * over;
        p.x[LegUL] = kForward * 80 * sit;
        p.x[LegLL] = 5 + 85 * sit;
        p.x[LegLR] = 20 * over + 90 * sit;
        p.x[ArmUL] = p.x[ArmUR] = kForward * (20 + 40 * sit);
        p.x[ArmLL] = p.x[ArmLR] = kForward * 25;
        p.x[Torso] = 5 + 15 * sit;
        p.bob = -0.85f;
    } else {  // Idle: breathing, the arms at the sides
        p.x[Torso] = 2 + 1.5f * s;
        p.x[Head] = -1.5f * s;
        p.x[ArmUL] = p.x[ArmUR] = kForward * (3 + 2 * s);
        p.x[ArmLL] = p.x[ArmLR] = kForward * 10;
        p.z[ArmUL] = -6;
        p.z[ArmUR] = 6;
        p.x[LegLL] = p.x[LegLR] = 3;
        p.bob = 0.006f * s;
    }
    return p;
}

void Characterlimbs::Start() {
    // LateUpdate sets the height from this rest value plus the bob, so the bob does not add up
    // over frames.
    if (hips) hipsHeight_ = hips->transform().localPosition().y;
    for (eng::MeshRenderer* r : object().GetComponentsInChildren<eng::MeshRenderer>(true))
        if (r != body.get()) parts_.emplace_back(r);
}

eng::Object* Characterlimbs::JointObject(int joint) const {
    // The order must match the Joint enum, whose value is the index. An unset joint gives null,
    // which LateUpdate skips.
    const eng::Ref<eng::Object>* joints[kJoints] = {
        &torso,         &head,      &upperArmLeft, &lowerArmLeft, &upperArmRight,
        &lowerArmRight, &thighLeft, &shinLeft,     &thighRight,   &shinRight};
    return joints[joint]->get();
}

void Characterlimbs::LateUpdate() {
    FollowBody();
    const eng::Animator* anim = animator.get();
    const Pose target = anim ? PoseOf(anim->currentStateName(), anim->normalizedTime()) : Pose{};
    // The exponential makes the blend independent of frame rate: at 14 per second and 1/60 s, k is
    // about 0.21, and two such frames equal one of 1/30 s. The first frame uses 1, so the figure
    // does not unfold from the zero pose.
    const float k = posed_ ? 1 - std::exp(-blendRate * time().deltaTime()) : 1.0f;
    posed_ = true;
    for (int j = 0; j < kJoints; ++j) {
        current_.x[j] += (target.x[j] - current_.x[j]) * k;
        current_.z[j] += (target.z[j] - current_.z[j]) * k;
        if (eng::Object* o = JointObject(j))
            o->transform().SetLocalEulerAngles({current_.x[j], 0, current_.z[j]});
    }
    current_.bob += (target.bob - current_.bob) * k;
    if (eng::Object* h = hips.get()) {
        Vec3 p = h->transform().localPosition();
        p.y = hipsHeight_ + current_.bob;
        h->transform().SetLocalPosition(p);
    }
    ReachForHands();
}

// With the hand goals weighted, each arm points its upper part at the solved elbow and its lower part
// at the hand.
void Characterlimbs::ReachForHands() {
    const eng::Animator* anim = animator.get();
    if (!anim || !anim->isActiveAndEnabled()) return;
    const std::pair<eng::AvatarIKGoal, std::pair<eng::Object*, eng::Object*>> sides[] = {
        {eng::AvatarIKGoal::LeftHand, {upperArmLeft.get(), lowerArmLeft.get()}},
        {eng::AvatarIKGoal::RightHand, {upperArmRight.get(), lowerArmRight.get()}}};
    for (const auto& [goal, arm] : sides) {
        if (anim->GetIKPositionWeight(goal) <= 0 || !arm.first || !arm.second) continue;
        const eng::ArmPose& pose = anim->armPose(goal);
        const Vec3 down{0, -1, 0};
        // Both turns map the limb's resting -y onto a solved segment and replace this frame's pose
        // angles. current_ keeps blending underneath, so the arm has a pose to return to when the
        // weight drops to 0.
        arm.first->transform().SetRotation(eng::Quat::FromToRotation(down, pose.elbow - pose.shoulder));
        arm.second->transform().SetRotation(eng::Quat::FromToRotation(down, pose.hand - pose.elbow));
    }
}

void Characterlimbs::FollowBody() {
    const eng::MeshRenderer* main = body.get();
    if (!main) return;
    for (auto& part : parts_)
        if (eng::MeshRenderer* r = part.get(); r && r->enabled() != main->enabled())
            r->SetEnabled(main->enabled());
}

SD_REGISTRATION(RegisterCharacterlimbs) {
    eng::Register<Characterlimbs>("Characterlimbs")
        .Field("animator", &Characterlimbs::animator)
        .Field("body", &Characterlimbs::body)
        .Field("hips", &Characterlimbs::hips)
        .Field("torso", &Characterlimbs::torso)
        .Field("head", &Characterlimbs::head)
        .Field("upperArmLeft", &Characterlimbs::upperArmLeft)
        .Field("lowerArmLeft", &Characterlimbs::lowerArmLeft)
        .Field("upperArmRight", &Characterlimbs::upperArmRight)
        .Field("lowerArmRight", &Characterlimbs::lowerArmRight)
        .Field("thighLeft", &Characterlimbs::thighLeft)
        .Field("shinLeft", &Characterlimbs::shinLeft)
        .Field("thighRight", &Characterlimbs::thighRight)
        .Field("shinRight", &Characterlimbs::shinRight)
        .Field("blendRate", &Characterlimbs::blendRate);
}
