#pragma once
// Animator: runs an animator controller's state graph on float, bool and trigger parameters, and an
// inverse-kinematics pass for both hands.
//
//   auto* anim = obj->AddComponent<eng::Animator>();
//   anim->SetController(controller);               // or the "controller" field of a scene file
//   anim->SetTrigger("IdleJumpTrigger");
//   anim->currentStateName();  anim->normalizedTime();
//
// Rules:
// - Animators step in the frame-update phase, after the components' updates, by the scaled frame time
//   (x speed x the state's speed). A parameter set in an update or a physics step counts in that frame.
// - Each step: time advances, then at most one transition fires: any-state transitions first, then the
//   current state's, each in controller order. A trigger stays set until a transition consumes it or
//   ResetTrigger clears it.
// - normalizedTime counts state lengths since the state was entered: 0.5 is half way, 2.25 a quarter into
//   the third loop; a state without loop stays on its last pose past 1.
// - Rebind returns to the default state at time 0 with every parameter at its default, triggers clear.
//   Disabling the animator (or deactivating its object) rebinds it on its next enable unless
//   keepStateOnDisable is set. A disabled animator does not step and runs no IK pass.
// - IK pass (when the controller has ikPass): each step the hand goals' weights are set back to 0, every
//   component on the same object that is an AnimatorIKReceiver gets OnAnimatorIK, and then the two-bone
//   solver poses both arms. Set goals inside OnAnimatorIK; they hold for that step.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/HandIK.h"
#include "engine/core/Component.h"

namespace eng {

class Animator;

enum class AvatarIKGoal { LeftHand = 0, RightHand = 1 };

// Implemented by components that place the hands in the animator's IK pass.
class AnimatorIKReceiver {
  public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(Animator& animator, int layerIndex) = 0;
};

class Animator : public Component {
  public:
    Animator();

    // Scene fields.
    AnimatorControllerRef controller;
    float speed = 1;
    bool keepStateOnDisable = false;
    // The arms in the object's own space: left hand first.
    std::array<ArmRig, 2> arms = {ArmRig::DefaultLeft(), ArmRig::DefaultRight()};

    // Replaces the controller and rebinds.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* runtimeController() const { return runtime_.get(); }

    // Parameters. An unknown name or a parameter of another type is warned about once per name and
    // ignored; getters then return 0 / false.
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    // The same by name, for scene-bound events ("SetTrigger" / "ResetTrigger" operations).
    void SetTriggerOp(std::string name) { SetTrigger(name); }
    void ResetTriggerOp(std::string name) { ResetTrigger(name); }

    void Rebind();
    // Jumps to a state at once (no transition); unknown names are warned about and ignored.
    void Play(std::string_view state, float normalizedTime = 0);

    // Empty without a controller.
    std::string_view currentStateName() const;
    bool IsInState(std::string_view name) const { return runtime_ && currentStateName() == name; }
    float normalizedTime() const { return normalizedTime_; }
    // The cross-fade after a transition with a duration: the state blended out and the progress 0 … 1.
    bool IsInTransition() const { return blendFrom_ >= 0; }
    std::string_view previousStateName() const;
    float transitionProgress() const;
    // The number of transitions taken since the last rebind (for tests and diagnostics).
    int transitionCount() const { return transitionCount_; }

    // Hand goals in world space.
    void SetIKPosition(AvatarIKGoal goal, Vec3 position);
    void SetIKRotation(AvatarIKGoal goal, Quat rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
    Quat GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }
    // The arm pose of the last IK pass (rest pose before any), in world space, for the renderer.
    const ArmPose& armPose(AvatarIKGoal goal) const { return poses_[Index(goal)]; }

    // One step of the state graph and the IK pass; the AnimatorSystem calls it.
    void Step(float deltaSeconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Goal {
        Vec3 position;
        Quat rotation;
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    static std::size_t Index(AvatarIKGoal g) { return g == AvatarIKGoal::LeftHand ? 0 : 1; }
    // The parameter's index if it exists with that type; warns once otherwise.
    int Param(std::string_view name, AnimParamType type, const char* verb) const;
    void Warn(const std::string& key, const std::string& text) const;
    bool ConditionsHold(const AnimTransition& t) const;
    bool ExitTimeReached(const AnimTransition& t, float before, float after) const;
    void Take(const AnimTransition& t);
    void RunIKPass();
    void RestPoses(const Transform* tr);
    void ResolveController();

    std::shared_ptr<const AnimatorController> runtime_;
    std::vector<float> values_;  // per parameter; bools and triggers as 0 / 1
    int state_ = -1;
    float normalizedTime_ = 0;
    int blendFrom_ = -1;
    float blendElapsed_ = 0, blendSeconds_ = 0;
    int transitionCount_ = 0;
    bool rebindOnEnable_ = false;
    std::array<Goal, 2> goals_{};
    std::array<ArmPose, 2> poses_{};
    mutable std::set<std::string> warned_;
};

}  // namespace eng
