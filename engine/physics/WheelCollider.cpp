#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsQueries.h"

namespace eng {

using namespace physics_detail;

namespace {

constexpr float kDegToRad = 0.017453293f;
// Below this speed (m/s) slips are measured against it, so a wheel at rest has a calm, finite slip.
constexpr float kLowSpeed = 1.0f;

// 0 at a, 1 at b, flat at both ends.
float Smooth(float a, float b, float x) {
    if (b <= a) return x >= b ? 1.0f : 0.0f;
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::abs(slip);
    float value;
    if (s <= extremumSlip) {
        // Rises steeply at first and levels off at the extremum.
        float t = extremumSlip > 0 ? s / extremumSlip : 1.0f;
        value = extremumValue * t * (2 - t);
    } else {
        value = extremumValue + (asymptoteValue - extremumValue) * Smooth(extremumSlip, asymptoteSlip, s);
    }
    return std::max(0.0f, value * stiffness);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    if (!slot_.state || !slot_.state->body) {
        const Transform& t = transform();
        Quat q = t.rotation();
        position = t.TransformPoint(center) - q * Vec3::Up() * suspensionDistance;
        rotation =
            q * Quat::AngleAxis(steerAngle, Vec3::Up()) * Quat::AngleAxis(spinAngleDeg_, Vec3::Right());
        return;
    }
    Quat q = poseRotation_;
    position = topWorld_ - q * Vec3::Up() * (suspensionDistance - compression_);
    rotation = q * Quat::AngleAxis(steerAngle, Vec3::Up()) * Quat::AngleAxis(spinAngleDeg_, Vec3::Right());
}

void PhysicsWorld::Impl::StepWheels(btScalar h) {
    const btVector3 gravity = ToBt(world.gravity());
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (bs.wheels.empty() || !bs.inWorld) continue;
        btRigidBody& body = *bs.body;
        const bool dynamic = !bs.builtKinematic;
        const btTransform& frame = body.getWorldTransform();
        for (ColliderState* cs : bs.wheels) {
            auto& w = *static_cast<WheelCollider*>(cs->collider);
            if (!w.isActiveAndEnabled()) {
                w.grounded_ = false;
                continue;
            }
            const btTransform pose = frame * cs->local;
            const btMatrix3x3& basis = pose.getBasis();
            const btVector3 upAxis = basis.getColumn(1);
            const btQuaternion steer(upAxis, w.steerAngle * kDegToRad);
            const btVector3 forward = quatRotate(steer, basis.getColumn(2));
            const btVector3 right = quatRotate(steer, basis.getColumn(0));
            const btVector3 top = pose * ToBt(w.center);
            const float radius = std::max(0.01f, w.radius);
            const float travel = std::max(0.0f, w.suspensionDistance);
            const float inertia = std::max(1e-3f, 0.5f * std::max(0.01f, w.mass) * radius * radius);
            w.topWorld_ = FromBt(top);
            w.poseRotation_ = FromBt(pose.getRotation());

            // Spin from the motor, against the wheel's own damping; then the brake, which never turns the
            // wheel backwards. What the brake has left holds a stopped wheel against the ground.
            w.spinRadPerSecond_ += (w.motorTorque - w.wheelDampingRate * w.spinRadPerSecond_) * h / inertia;
            float brakeLeft = std::max(0.0f, w.brakeTorque) * h;
            if (std::abs(w.spinRadPerSecond_) * inertia <= brakeLeft) {
                brakeLeft -= std::abs(w.spinRadPerSecond_) * inertia;
                w.spinRadPerSecond_ = 0;
            } else {
                w.spinRadPerSecond_ -= brakeLeft / inertia * (w.spinRadPerSecond_ > 0 ? 1.0f : -1.0f);
                brakeLeft = 0;
            }

            const float reach = travel + radius;
            const btVector3 end = top - upAxis * reach;
            RayFilter ray(*this, top, end, world.CollisionMask(cs->collider->object().layer()), false,
                          bs.info.owner);
            dynamics.rayTest(top, end, ray);
            if (!ray.collider || !dynamic) {
                w.grounded_ = false;
                w.compression_ = 0;
            } else {
                const float distance = ray.m_closestHitFraction * reach;
                const float compression = std::clamp(reach - distance, 0.0f, travel);
                const btVector3 point = top - upAxis * distance;
                btVector3 normal = ray.normal.normalized();
                const btVector3 arm = point - body.getCenterOfMassPosition();
                const btCollisionObject* groundObject = ray.m_collisionObject;
                btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(groundObject));
                if (ground && ground->getInvMass() == 0 && !ground->isKinematicObject()) ground = nullptr;
                btVector3 velocity = body.getVelocityInLocalPoint(arm);
                if (ground)
                    velocity -= ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());

                // Suspension: carries the wheel's share of the weight at the target position, and springs
                // and damps about it.
                const float compressionSpeed = -velocity.dot(upAxis);
                const float weight = w.sprungMass_ * std::max(0.0f, -gravity.dot(upAxis));
                const JointSpring& spring = w.suspensionSpring;
                float load = weight + spring.spring * (compression - spring.targetPosition * travel) +
                             spring.damper * compressionSpeed;
                load = std::max(0.0f, load);
                btVector3 impulse = upAxis * (load * h);
                // At the end of its travel the suspension stops the body going further.
                if (compression >= travel && compressionSpeed > 0) {
                    float denom = body.computeImpulseDenominator(point, upAxis);
                    if (denom > 0) impulse += upAxis * (compressionSpeed / denom);
                }
                body.applyImpulse(impulse, arm);
                if (ground && !ground->isKinematicObject())
                    ground->applyImpulse(-impulse, point - ground->getCenterOfMassPosition());

                // Tyre: forward and sideways directions on the ground.
                btVector3 fwd = forward - normal * forward.dot(normal);
                btVector3 side = right - normal * right.dot(normal);
                if (fwd.length2() < 1e-8f || side.length2() < 1e-8f) {
                    fwd = forward;
                    side = right;
                }
                fwd.normalize();
                side.normalize();
                const float vLong = velocity.dot(fwd);
                const float vLat = velocity.dot(side);

                auto denominator = [&](const btVector3& dir) {
                    float d = body.computeImpulseDenominator(point, dir);
                    if (ground && !ground->isKinematicObject())
                        d += ground->computeImpulseDenominator(point, dir);
                    return d;
                };
                // Rolling: the slip between the tread and the ground gives a force from the curve, never more
                // than what brings the two to the same speed in this sub-step.
                float surface = w.spinRadPerSecond_ * radius;
                const float forwardSlip = (surface - vLong) / std::max(std::abs(vLong), kLowSpeed);
                float longForce =
                    w.forwardFriction.Evaluate(forwardSlip) * load * (forwardSlip >= 0 ? 1.0f : -1.0f);
                float longImpulse = longForce * h;
                const bool locked = w.spinRadPerSecond_ == 0 && brakeLeft > 0;
                const float balance =
                    locked ? -vLong / denominator(fwd)
                           : (surface - vLong) / (denominator(fwd) + radius * radius / inertia);
                if (std::abs(longImpulse) > std::abs(balance)) longImpulse = balance;
                float turning = longImpulse * radius;  // angular impulse the ground gives the wheel
                if (locked) {
                    // The brake soaks up what it can; the rest turns the wheel.
                    float held = std::min(std::abs(turning), brakeLeft);
                    turning -= held * (turning > 0 ? 1.0f : -1.0f);
                }
                w.spinRadPerSecond_ -= turning / inertia;

                const float sideSlip = std::atan2(vLat, std::max(std::abs(vLong), kLowSpeed));
                float latImpulse =
                    -w.sidewaysFriction.Evaluate(sideSlip) * load * h * (vLat >= 0 ? 1.0f : -1.0f);
                const float stop = -vLat / denominator(side);
                if (std::abs(latImpulse) > std::abs(stop)) latImpulse = stop;

                const btVector3 tyre = fwd * longImpulse + side * latImpulse;
                body.applyImpulse(tyre, arm);
                if (ground && !ground->isKinematicObject())
                    ground->applyImpulse(-tyre, point - ground->getCenterOfMassPosition());

                w.grounded_ = true;
                w.compression_ = compression;
                w.hit_.point = FromBt(point);
                w.hit_.normal = FromBt(normal);
                w.hit_.forwardDir = FromBt(fwd);
                w.hit_.sidewaysDir = FromBt(side);
                w.hit_.force = load;
                w.hit_.forwardSlip = forwardSlip;
                w.hit_.sidewaysSlip = sideSlip;
                w.hit_.collider = ray.collider->collider;
            }
            w.spinAngleDeg_ = std::fmod(w.spinAngleDeg_ + w.spinRadPerSecond_ * h / kDegToRad, 360.0f);
            if (w.spinAngleDeg_ < 0) w.spinAngleDeg_ += 360.0f;
        }
    }
}

}  // namespace eng
