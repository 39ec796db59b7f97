#pragma once
// The character's body in motion: poses its separate limbs (a jointed figure of simple parts) from the
// animator's state every frame, so idle, walk, run, jump, fall and getting on the motorbike can be seen.
// While the animator's hand IK holds the hands, the arms reach for them instead. The parts show and hide
// with the body's main mesh, which the character switches.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {
class Animator;
class MeshRenderer;
}  // namespace eng

class Characterlimbs : public eng::Component {
  public:
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::MeshRenderer> body;  // the others follow its visibility
    eng::Ref<eng::Object> hips, torso, head;
    eng::Ref<eng::Object> upperArmLeft, lowerArmLeft, upperArmRight, lowerArmRight;
    eng::Ref<eng::Object> thighLeft, shinLeft, thighRight, shinRight;
    // How quickly the limbs follow a new pose, per second.
    float blendRate = 14;

    void Start() override;
    void LateUpdate() override;

    // A pose: the bend of each joint in degrees (x forward and back, z sideways) and the hips' bob.
    enum Joint { Torso, Head, ArmUL, ArmLL, ArmUR, ArmLR, LegUL, LegLL, LegUR, LegLR, kJoints };
    struct Pose {
        std::array<float, kJoints> x{};
        std::array<float, kJoints> z{};
        float bob = 0;
    };
    // The pose of a state at a point of its cycle (normalized time).
    static Pose PoseOf(std::string_view state, float normalizedTime);

  private:
    eng::Object* JointObject(int joint) const;
    void ReachForHands();
    void FollowBody();

    Pose current_;
    bool posed_ = false;
    float hipsHeight_ = 0;
    std::vector<eng::Ref<eng::MeshRenderer>> parts_;
};
