/*
 * Plays a shared, read-only controller: the graph lives in runtime_, while this object keeps only
 * its own values and indices into it. ResolveController or SetController picks the graph and calls
 * Rebind, which sizes values_ to the parameter list; a change of runtime_ without a Rebind would
 * leave stale indices. Step then advances time, looks for a transition with ConditionsHold and
 * ExitTimeReached, applies it with Take, and runs the hand pass last. A state_ of -1 means there
 * is nothing to play, and Step returns at once.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace eng {

// Without a transform the rest poses are computed in the rig's own space, so armPose returns a
// solved pose before the first Rebind.
Animator::Animator() {
    RestPoses(nullptr);
}

void Animator::Awake() {
    ResolveController();
}

// An embedded controller wins over a named one. If the lookup fails, runtime_ is null and Rebind
// leaves state_ at -1, so the animator stays idle. With neither source, runtime_ keeps what it
// had.
void Animator::ResolveController() {
    if (controller.embedded) {
        runtime_ = controller.embedded;
    } else if (!controller.name.empty()) {
        runtime_ = AnimatorSystem::Install(engine()).Find(controller.name);
        if (!runtime_)
            log().Errorf("Animator on '{}': animator controller '{}' is not available", object().Path(),
                         controller.name);
    }
    Rebind();
}

void Animator::OnEnable() {
    // The flag starts false and is set only in OnDisable, so the first enable keeps parameters
    // that were set before it.
    if (rebindOnEnable_) Rebind();
    rebindOnEnable_ = false;
    AnimatorSystem::Install(engine()).Join(*this);
}

void Animator::OnDisable() {
    rebindOnEnable_ = !keepStateOnDisable;
    if (auto* sys = engine().Get<AnimatorSystem>()) sys->Leave(*this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller = {};
    // The field takes a copy before c is moved into runtime_; the other order would store null.
    // Filling the field also lets a later Awake resolve to this same controller.
    controller.embedded = c;
    runtime_ = std::move(c);
    Rebind();
}

// values_ runs parallel to runtime_->parameters, one float each: a float default of 2.5 stays 2.5,
// a bool default of true becomes 1, a trigger starts at 0. The set of warnings already given is
// kept, so a rebind does not repeat them.
void Animator::Rebind() {
    values_.clear();
    state_ = -1;
    if (runtime_) {
        for (const auto& p : runtime_->parameters)
            values_.push_back(p.type == AnimParamType::Float
                                  ? p.defaultFloat
                                  : (p.type == AnimParamType::Bool && p.defaultBool ? 1.0f : 0.0f));
        state_ = runtime_->defaultState;
    }
    normalizedTime_ = 0;
    blendFrom_ = -1;
    blendElapsed_ = blendSeconds_ = 0;
    transitionCount_ = 0;
    goals_ = {};
    RestPoses(&transform());
}

// ---- parameters -------------------------------------------------------------------------------------------

void Animator::Warn(const std::string& key, const std::string& text) const {
    // The engine test comes first so that a warning raised without an engine is not marked as
    // given and can still appear later.
    if (!object().engine() || !warned_.insert(key).second) return;
    object().engine()->log().Warning(fmt::format("Animator on '{}': {}", object().Path(), text));
}

// The returned index is valid for both runtime_->parameters and values_. A missing name and a
// wrong type use different warning keys, so one name can produce one warning of each kind.
int Animator::Param(std::string_view name, AnimParamType type, const char* verb) const {
    int i = runtime_ ? runtime_->FindParameter(name) : -1;
    if (i < 0) {
        Warn(std::string(name), fmt::format("parameter '{}' does not exist", name));
        return -1;
    }
    auto actual = runtime_->parameters[static_cast<std::size_t>(i)].type;
    if (actual != type) {
        // Indexed by the numeric value of AnimParamType, so the order must follow the enumerators.
        static constexpr const char* kNames[] = {"a float", "a bool", "a trigger"};
        Warn(std::string(name) + "#type",
             fmt::format("parameter '{}' is {}, not {} ({})", name, kNames[static_cast<int>(actual)],
                         kNames[static_cast<int>(type)], verb));
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, AnimParamType::Float, "SetFloat"); i >= 0)
        values_[static_cast<std::size_t>(i)] = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimParamType::Bool, "SetBool"); i >= 0)
        values_[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimParamType::Trigger, "SetTrigger"); i >= 0)
        values_[static_cast<std::size_t>(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimParamType::Trigger, "ResetTrigger"); i >= 0)
        values_[static_cast<std::size_t>(i)] = 0;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimParamType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, AnimParamType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    int i = Param(name, AnimParamType::Trigger, "IsTriggerSet");
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}
bool Animator::HasParameter(std::string_view name) const {
    return runtime_ && runtime_->FindParameter(name) >= 0;
}

// ---- states -----------------------------------------------------------------------------------------------

std::string_view Animator::currentStateName() const {
    if (!runtime_ || state_ < 0) return {};
    return runtime_->states[static_cast<std::size_t>(state_)].name;
}

std::string_view Animator::previousStateName() const {
    if (!runtime_ || blendFrom_ < 0) return {};
    return runtime_->states[static_cast<std::size_t>(blendFrom_)].name;
}

// No blend, or one of zero length, reads as finished. With 0.1 s elapsed of 0.4 s the result is
// 0.25.
float Animator::transitionProgress() const {
    if (blendFrom_ < 0) return 1;
    return blendSeconds_ > 0 ? std::clamp(blendElapsed_ / blendSeconds_, 0.0f, 1.0f) : 1.0f;
}

// Cancels a running blend but leaves parameters, pending triggers and the transition count alone.
// A negative start time becomes 0.
void Animator::Play(std::string_view name, float t) {
    int s = runtime_ ? runtime_->FindState(name) : -1;
    if (s < 0) {
        Warn("state:" + std::string(name), fmt::format("state '{}' does not exist", name));
        return;
    }
    state_ = s;
    normalizedTime_ = std::max(0.0f, t);
    blendFrom_ = -1;
}

// All conditions must hold, and an empty list holds. Comparisons are strict: a value equal to the
// threshold is neither greater nor less. Nothing is consumed here, so a trigger tested for a
// transition that is not chosen remains set for the next one.
bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (const auto& c : t.conditions) {
        float v = values_[static_cast<std::size_t>(c.param)];
        switch (c.op) {
            case AnimConditionOp::If:
                if (v == 0) return false;
                break;
            case AnimConditionOp::Equals:
                if ((v != 0) != c.boolValue) return false;
                break;
            case AnimConditionOp::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case AnimConditionOp::Less:
                if (!(v < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// Must run before Take, because it reads the loop flag of the state being left through state_.
bool Animator::ExitTimeReached(const AnimTransition& t, float before, float after) const {
    if (!t.hasExitTime) return true;
    const AnimState& s = runtime_->states[static_cast<std::size_t>(state_)];
    // Frame times add up with rounding: a point reached within kSlack counts as reached.
    constexpr float kSlack = 1e-4f;
    // Here the test stays true once the point is passed, so a transition can wait for its
    // conditions. For exit times of 1 or more this also holds in looping states.
    if (!s.loop || t.exitTime >= 1) return after + kSlack >= t.exitTime;
    // A looping state passes its exit point once per loop.
    float a = before - t.exitTime + kSlack, b = after - t.exitTime + kSlack;
    // The floor rises in the step that crosses the exit point. With exitTime 0.75, going from 1.70
    // to 1.80 gives about 0.95 and 1.05, so it fires; from 1.80 to 1.90 both floors are 1 and it
    // does not. Conditions must therefore hold in the crossing step itself. Time running backwards
    // does not fire.
    return b >= 0 && std::floor(b) > std::floor(a);
}

void Animator::Take(const AnimTransition& t) {
    for (const auto& c : t.conditions)
        if (c.op == AnimConditionOp::If) values_[static_cast<std::size_t>(c.param)] = 0;
    // Reads state_ before it is overwritten below. A duration of 0 sets -1, which also ends a
    // blend still running from an earlier transition.
    blendFrom_ = t.durationSeconds > 0 ? state_ : -1;
    blendElapsed_ = 0;
    blendSeconds_ = t.durationSeconds;
    state_ = t.to;
    normalizedTime_ = t.offset;
    ++transitionCount_;
}

void Animator::Step(float dt) {
    if (!runtime_ || state_ < 0) return;
    const AnimState& s = runtime_->states[static_cast<std::size_t>(state_)];
    float before = normalizedTime_;
    // Time is measured in state lengths: dt 0.1 at speed 1, with state speed 2 and length 0.5,
    // adds 0.4. Negative speeds play backwards and stop at 0.
    normalizedTime_ = std::max(0.0f, normalizedTime_ + dt * speed * s.speed / s.lengthSeconds);
    // Blends run on dt alone, not on the animator's or state's speed. The small slack absorbs
    // rounding in the summed frame times. A running blend does not hold back a new transition.
    if (blendFrom_ >= 0 && (blendElapsed_ += dt) + 1e-5f >= blendSeconds_) blendFrom_ = -1;

    const AnimTransition* chosen = nullptr;
    // Skipping the current state as a target stops a bool or float condition that stays true from
    // re-entering it on each step.
    for (const auto& t : runtime_->transitions)
        if (t.from < 0 && (t.to != state_ || t.canTransitionToSelf) && ConditionsHold(t)) {
            chosen = &t;
            break;
        }
    if (!chosen)
        for (const auto& t : runtime_->transitions)
            if (t.from == state_ && ExitTimeReached(t, before, normalizedTime_) && ConditionsHold(t)) {
                chosen = &t;
                break;
            }
    if (chosen) Take(*chosen);

    // Runs after Take, so receivers see the state just entered.
    if (runtime_->ikPass) RunIKPass();
}

// ---- hand IK ----------------------------------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal g, Vec3 p) {
    goals_[Index(g)].position = p;
}
// Normalized so that the later Slerp works between unit rotations.
void Animator::SetIKRotation(AvatarIKGoal g, Quat q) {
    goals_[Index(g)].rotation = q.Normalized();
}
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
    goals_[Index(g)].positionWeight = Clamp01(w);
}
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
    goals_[Index(g)].rotationWeight = Clamp01(w);
}

void Animator::RestPoses(const Transform* tr) {
    // Arms hanging straight down from the shoulders, hands turned with the body.
    for (std::size_t i = 0; i < 2; ++i) {
        const ArmRig& rig = arms[i];
        Vec3 shoulder = tr ? tr->TransformPoint(rig.shoulder) : rig.shoulder;
        Vec3 down = tr ? tr->TransformDirection({0, -1, 0}) : Vec3{0, -1, 0};
        Vec3 hint = tr ? tr->TransformDirection(rig.elbowHint) : rig.elbowHint;
        // The target lies one full arm length below the shoulder: lengths 0.3 and 0.25 put it 0.55
        // down. The assignment replaces the whole pose, so the hand rotation is set after it.
        poses_[i] = SolveTwoBone(shoulder, rig.upperLength, rig.lowerLength,
                                 shoulder + down * (rig.upperLength + rig.lowerLength), hint);
        poses_[i].handRotation = tr ? tr->rotation() : Quat::Identity();
    }
}

// Only the weights are cleared; goal positions and rotations persist. An arm whose weights no
// receiver raises ends in its rest pose.
void Animator::RunIKPass() {
    for (auto& g : goals_)
        g.positionWeight = g.rotationWeight = 0;
    // Receivers may add or remove components: walk a snapshot, by handle.
    std::vector<Ref<Component>> receivers;
    for (auto& c : object().components())
        if (dynamic_cast<AnimatorIKReceiver*>(c.get()) && c->isActiveAndEnabled())
            receivers.emplace_back(c.get());
    // Checked again because an earlier receiver may have removed or disabled this one.
    for (auto& r : receivers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) {
            // Catching per receiver lets the remaining receivers and the arm solve go on after one
            // throws.
            try {
                dynamic_cast<AnimatorIKReceiver*>(c)->OnAnimatorIK(*this, 0);
            } catch (const std::exception& e) {
                log().Exception(e.what(),
                                fmt::format("{}.OnAnimatorIK on '{}'", c->type().name, object().Path()));
            }
        }

    const Transform& tr = transform();
    // Both arms start from rest each step, so weights blend from the rest pose and results do not
    // build up between steps.
    RestPoses(&tr);
    for (std::size_t i = 0; i < 2; ++i) {
        const Goal& g = goals_[i];
        ArmPose& pose = poses_[i];
        if (g.positionWeight > 0) {
            const ArmRig& rig = arms[i];
            Quat restRotation = pose.handRotation;
            // A weight of 0.5 aims halfway between the resting hand and the goal, and the solver
            // then bends the arm to that point.
            Vec3 target = Lerp(pose.hand, g.position, g.positionWeight);
            pose = SolveTwoBone(pose.shoulder, rig.upperLength, rig.lowerLength, target,
                                tr.TransformDirection(rig.elbowHint));
            // The solve replaced the pose, so the rest rotation goes back in; the rotation weight
            // below then works on it, whatever the position weight was.
            pose.handRotation = restRotation;
        }
        if (g.rotationWeight > 0) pose.handRotation = Slerp(pose.handRotation, g.rotation, g.rotationWeight);
    }
}

}  // namespace eng
