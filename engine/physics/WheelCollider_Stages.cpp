#include "engine/physics/WheelCollider_Stages.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsQueries.h"

namespace eng::wheel_stages {

using namespace physics_detail;

SpinResult Spin(float spin, float motorTorque, float brakeTorque, float dampingRate, float inertia, float h) {
    spin += (motorTorque - dampingRate * spin) * h / inertia;
    float brakeLeft = std::max(0.0f, brakeTorque) * h;
    if (std::abs(spin) * inertia <= brakeLeft) {
        brakeLeft -= std::abs(spin) * inertia;
        spin = 0;
    } else {
        spin -= brakeLeft / inertia * (spin > 0 ? 1.0f : -1.0f);
        brakeLeft = 0;
    }
    return {spin, brakeLeft};
}

Contact SuspensionCast(const PhysicsWorld::Impl& world, const ColliderState& wheel, const btVector3& top,
                       const btVector3& upAxis, float reach, float travel) {
    Contact c;
    const btVector3 end = top - upAxis * reach;
    RayFilter ray(world, top, end, world.world.CollisionMask(wheel.collider->object().layer()), false,
                  wheel.body ? wheel.body->info.owner : nullptr);
    world.dynamics.rayTest(top, end, ray);
    if (!ray.collider) return c;
    const float distance = ray.m_closestHitFraction * reach;
    c.hit = true;
    c.compression = std::clamp(reach - distance, 0.0f, travel);
    c.point = top - upAxis * distance;
    c.normal = ray.normal.normalized();
    c.object = ray.m_collisionObject;
    c.collider = ray.collider;
    return c;
}

float CompressionSpeed(const btVector3& velocity, const btVector3& upAxis, const btVector3& groundNormal) {
    // Along the ground's normal the ground does not move away; the ray's length changes by that part of
    // the velocity, stretched by the angle between the ray and the normal. A ray nearly along the ground
    // (a wheel on its side) falls back to the suspension's own axis.
    const float along = upAxis.dot(groundNormal);
    if (along < 0.1f) return -velocity.dot(upAxis);
    return -velocity.dot(groundNormal) / along;
}

float SuspensionForce(const JointSpring& spring, float weight, float compression, float travel,
                      float compressionSpeed) {
    float load = weight + spring.spring * (compression - spring.targetPosition * travel) +
                 spring.damper * compressionSpeed;
    return std::max(0.0f, load);
}

TyreResult TyreForce(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways,
                     const TyreInput& in) {
    TyreResult r;
    // Rolling: the slip between the tread and the ground gives a force from the curve, never more than
    // what brings the two to the same speed in this sub-step.
    const float surface = in.spin * in.radius;
    r.forwardSlip = (surface - in.vLong) / std::max(std::abs(in.vLong), kLowSpeed);
    float longImpulse =
        forward.Evaluate(r.forwardSlip) * in.load * in.h * (r.forwardSlip >= 0 ? 1.0f : -1.0f);
    const bool locked = in.spin == 0 && in.brakeLeft > 0;
    const float balance = locked
                              ? -in.vLong / in.denomForward
                              : (surface - in.vLong) / (in.denomForward + in.radius * in.radius / in.inertia);
    if (std::abs(longImpulse) > std::abs(balance)) longImpulse = balance;
    float turning = longImpulse * in.radius;  // angular impulse the ground gives the wheel
    if (locked) {
        // The brake soaks up what it can; the rest turns the wheel.
        float held = std::min(std::abs(turning), in.brakeLeft);
        turning -= held * (turning > 0 ? 1.0f : -1.0f);
    }
    r.spin = in.spin - turning / in.inertia;
    r.longImpulse = longImpulse;

    r.sidewaysSlip = std::atan2(in.vLat, std::max(std::abs(in.vLong), kLowSpeed));
    float latImpulse = -sideways.Evaluate(r.sidewaysSlip) * in.load * in.h * (in.vLat >= 0 ? 1.0f : -1.0f);
    const float stop = -in.vLat / in.denomSide;
    if (std::abs(latImpulse) > std::abs(stop)) latImpulse = stop;
    r.latImpulse = latImpulse;
    return r;
}

WheelHit GroundHit(const Contact& contact, const btVector3& forward, const btVector3& sideways, float load,
                   const TyreResult& tyre) {
    WheelHit hit;
    hit.point = FromBt(contact.point);
    hit.normal = FromBt(contact.normal);
    hit.forwardDir = FromBt(forward);
    hit.sidewaysDir = FromBt(sideways);
    hit.force = load;
    hit.forwardSlip = tyre.forwardSlip;
    hit.sidewaysSlip = tyre.sidewaysSlip;
    hit.collider = contact.collider ? contact.collider->collider : nullptr;
    return hit;
}

}  // namespace eng::wheel_stages
