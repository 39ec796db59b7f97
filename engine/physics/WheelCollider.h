#pragma once
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"

namespace eng {

// Slip-to-force curve: rises smoothly from 0 to the extremum, falls smoothly to the asymptote, then
// stays there. Values are multiples of the wheel's load; stiffness scales the whole curve.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    float Evaluate(float slip) const;
};

struct JointSpring {
    float spring = 35000.0f;  // newtons a metre
    float damper = 4500.0f;   // newton-seconds a metre
    // Rest point along the travel: 0 fully extended, 1 fully compressed.
    float targetPosition = 0.5f;
};

struct WheelHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float force = 0;         // suspension force, newtons
    float forwardSlip = 0;   // positive while the wheel spins faster than the ground passes
    float sidewaysSlip = 0;  // positive while the contact slides towards the wheel's right
    Collider* collider = nullptr;
};

// A ray-cast wheel. The suspension hangs from the object's position (plus center) down its local y;
// the wheel rolls along its local z turned by steerAngle. Forces are applied at every sub-step of the
// world. The body carries a share of its weight on each wheel (from the wheels' places around the centre
// of mass), so a loaded wheel rests at the spring's target position whatever the stiffness.
class WheelCollider : public Collider {
  public:
    Vec3 center{};
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    float wheelDampingRate = 0.25f;
    JointSpring suspensionSpring{};
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0;  // newton-metres
    float brakeTorque = 0;  // newton-metres
    float steerAngle = 0;   // degrees about the local y axis
    // An object drawn as the wheel (optional): after every physics step it is put where GetWorldPose
    // says, so it rides the suspension, steers and spins. Its children carry the mesh turned as needed.
    Ref<Object> visual;

    float rpm() const { return spinRadPerSecond_ * 9.549296f; }
    bool isGrounded() const { return grounded_; }
    float sprungMass() const { return sprungMass_; }
    // How far the suspension is pushed in, metres from full extension (0 in the air).
    float compression() const { return compression_; }
    bool GetGroundHit(WheelHit& hit) const;
    // The wheel stops turning (a car put back on the road).
    void StopSpin() { spinRadPerSecond_ = 0; }
    // Where the visible wheel goes: on the suspension, steered and spun.
    void GetWorldPose(Vec3& position, Quat& rotation) const;

    bool IsBodyShape() const override { return false; }

  private:
    friend class PhysicsWorld;
    float spinRadPerSecond_ = 0;
    float spinAngleDeg_ = 0;
    float compression_ = 0;  // metres from full extension
    float sprungMass_ = 0;
    bool grounded_ = false;
    WheelHit hit_{};
    Vec3 topWorld_{};
    Quat poseRotation_{};
};

}  // namespace eng
