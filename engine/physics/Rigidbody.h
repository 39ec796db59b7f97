#pragma once
#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/physics/PhysicsSlot.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

// A body moved by the physics world. Its fields are read at the start of every physics step, so game
// code sets them directly; velocity and angularVelocity are written back after each step.
class Rigidbody : public Component {
  public:
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping, per second
    float angularDrag = 0.05f;  // angular damping, per second
    bool useGravity = true;
    // Switching keeps the pose; a body made kinematic stops (its velocities read zero afterwards).
    bool isKinematic = false;
    int constraints = FreezeNone;  // RigidbodyConstraints bits
    // In the object's local space.
    Vec3 centerOfMass{};
    Vec3 velocity{};
    Vec3 angularVelocity{};           // radians a second
    float maxAngularVelocity = 7.0f;  // radians a second; the usual engine default
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Continuous;
    // Interpolate: late updates and the render see a pose between the last two steps' poses, one step
    // behind, in the transform and in position() / rotation(), so that motion looks even when frames
    // and steps do not line up. Physics and the other phases always see the exact pose.
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Kinematic bodies travel there over the next step (pushing what is in the way); dynamic ones jump.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    // The body's pose as the world last stepped it (the object's pose until the first step); while an
    // interpolated body is drawn (late updates, render), its drawn pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    Vec3 GetPointVelocity(Vec3 worldPoint) const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

  private:
    friend class PhysicsWorld;
    struct Pending {
        Vec3 force, torque;            // over the step
        Vec3 impulse, angularImpulse;  // at once
        bool hasMovePosition = false, hasMoveRotation = false;
        Vec3 movePosition;
        Quat moveRotation;
        bool wake = false, sleep = false;
    };
    Pending pending_;
    PhysicsSlot<physics_detail::BodyState> slot_;
};

}  // namespace eng
