#pragma once
// The stages of one wheel's sub-step, in the order StepWheels runs them:
//   Spin → SuspensionCast → SuspensionForce → TyreForce → GroundHit
// The pure ones (spin, suspension force, tyre force) take plain numbers so each can be checked alone.
// Internal to engine/physics (and its tests).
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/WheelCollider.h"

namespace eng::wheel_stages {

// Below this speed (m/s) slips are measured against it, so a wheel at rest has a calm, finite slip.
inline constexpr float kLowSpeed = 1.0f;

// The wheel's spin after the motor, its own damping and the brake. The brake never turns the wheel
// backwards; what it has left over (an angular impulse, N·m·s) holds a stopped wheel against the ground.
struct SpinResult {
    float spin = 0;       // rad/s
    float brakeLeft = 0;  // N·m·s
};
SpinResult Spin(float spin, float motorTorque, float brakeTorque, float dampingRate, float inertia, float h);

// What the suspension ray found: nothing, or the ground with the compression it gives.
struct Contact {
    bool hit = false;
    float compression = 0;  // metres from full extension, 0 … travel
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    const btCollisionObject* object = nullptr;
    physics_detail::ColliderState* collider = nullptr;
};
Contact SuspensionCast(const PhysicsWorld::Impl& world, const physics_detail::ColliderState& wheel,
                       const btVector3& top, const btVector3& upAxis, float reach, float travel);

// How fast the suspension shortens (m/s, positive inwards): the rate at which the ray's length to the
// ground shrinks, so a tilted suspension moving fast over flat ground does not read speed as travel.
float CompressionSpeed(const btVector3& velocity, const btVector3& upAxis, const btVector3& groundNormal);

// Newtons along the suspension: the wheel's share of the weight at the target position, plus the
// spring about it and the damper; never pulling.
float SuspensionForce(const JointSpring& spring, float weight, float compression, float travel,
                      float compressionSpeed);

// The tyre's grip at one contact for one sub-step.
struct TyreInput {
    float vLong = 0, vLat = 0;  // contact velocity along and across the tread, m/s
    float spin = 0;             // rad/s
    float radius = 0.5f, inertia = 1;
    float load = 0;                         // newtons
    float h = 0;                            // seconds
    float brakeLeft = 0;                    // from Spin
    float denomForward = 1, denomSide = 1;  // impulse denominators of body (and ground) at the contact
};
struct TyreResult {
    float longImpulse = 0, latImpulse = 0;  // on the body, along the tread and across it
    float spin = 0;                         // the wheel's spin after the ground's reaction
    float forwardSlip = 0, sidewaysSlip = 0;
};
TyreResult TyreForce(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways,
                     const TyreInput& in);

// What GetGroundHit reports for a contact.
WheelHit GroundHit(const Contact& contact, const btVector3& forward, const btVector3& sideways, float load,
                   const TyreResult& tyre);

}  // namespace eng::wheel_stages
