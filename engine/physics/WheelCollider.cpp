/*
 * Carries a Bullet body on ray-cast wheels by applying impulses where each ray meets the ground.
 * StepWheels places a wheel from its body's transform, updates its spin from motor and brake,
 * casts the suspension ray, then applies the suspension and tyre impulses at the contact. The
 * results stay in the wheel's private fields, which GetGroundHit and GetWorldPose read afterwards.
 * Order matters within a wheel: the tyre stage needs the new spin, the leftover brake impulse and
 * the suspension load, and the spin angle advances last.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/WheelCollider_Stages.h"

namespace eng {

using namespace physics_detail;

namespace {

constexpr float kDegToRad = 0.017453293f;

// 0 at a, 1 at b, flat at both ends.
float Smooth(float a, float b, float x) {
    // An empty or reversed range becomes a step, which avoids dividing by zero; a curve whose
    // asymptoteSlip is not above extremumSlip then drops straight to its asymptote.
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
    // Off the ground the caller's hit is left untouched, since hit_ still holds the last contact.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    // Until there is a body, the pose comes from the object's transform with the suspension fully
    // extended.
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
    // Read right to left: spin about the axle, then steer, then the body's rotation. Swapping spin
    // and steer would make the axle wobble as the wheel rolls.
    rotation = q * Quat::AngleAxis(steerAngle, Vec3::Up()) * Quat::AngleAxis(spinAngleDeg_, Vec3::Right());
}

// One sub-step of every wheel, stage by stage (see WheelCollider_Stages.h).
void PhysicsWorld::Impl::StepWheels(btScalar h) {
    using namespace wheel_stages;
    const btVector3 gravity = ToBt(world.gravity());
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (bs.wheels.empty() || !bs.inWorld) continue;
        btRigidBody& body = *bs.body;
        const bool dynamic = !bs.builtKinematic;
        // A body asleep on its wheels stays so (Bullet zeroes its velocity) until a wheel drives it.
        if (dynamic && !body.isActive()) {
            // Only motor torque wakes the body; steering or braking leaves it asleep, and its
            // wheels keep their last results.
            bool driven = false;
            for (ColliderState* cs : bs.wheels)
                driven |= static_cast<WheelCollider*>(cs->collider)->motorTorque != 0;
            if (!driven) continue;
            body.activate(true);
        }
        const btTransform& frame = body.getWorldTransform();
        // Each wheel pushes on the body as the ones before it left it; every other sub-step runs them the
        // other way round so no side of the car is favoured.
        const std::size_t count = bs.wheels.size();
        const bool backwards = (++wheelPass & 1) != 0;
        for (std::size_t k = 0; k < count; ++k) {
            ColliderState* cs = bs.wheels[backwards ? count - 1 - k : k];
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
            // Inertia of a solid disc: 20 kg at radius 0.5 gives 2.5. The floors keep it above
            // zero because Spin and TyreForce divide by it.
            const float inertia = std::max(1e-3f, 0.5f * std::max(0.01f, w.mass) * radius * radius);
            w.topWorld_ = FromBt(top);
            w.poseRotation_ = FromBt(pose.getRotation());

            const SpinResult spun =
                Spin(w.spinRadPerSecond_, w.motorTorque, w.brakeTorque, w.wheelDampingRate, inertia, h);
            w.spinRadPerSecond_ = spun.spin;

            // The ray covers the travel plus the radius, so ground 0.7 below the top with travel
            // 0.3 and radius 0.5 means 0.1 of compression. A kinematic body gets no contact, yet
            // its wheels still spin.
            const Contact contact =
                dynamic ? SuspensionCast(*this, *cs, top, upAxis, travel + radius, travel) : Contact{};
            if (!contact.hit) {
                w.grounded_ = false;
                w.compression_ = 0;
            } else {
                const btVector3 arm = contact.point - body.getCenterOfMassPosition();
                btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(contact.object));
                // Immovable ground is dropped, as it has no velocity to subtract and takes no
                // impulse. Kinematic ground stays for its velocity, so a wheel on a moving
                // platform measures slip relative to it.
                if (ground && ground->getInvMass() == 0 && !ground->isKinematicObject()) ground = nullptr;
                const bool pushGround = ground && !ground->isKinematicObject();
                btVector3 velocity = body.getVelocityInLocalPoint(arm);
                if (ground)
                    velocity -=
                        ground->getVelocityInLocalPoint(contact.point - ground->getCenterOfMassPosition());

                const float compressionSpeed = CompressionSpeed(velocity, upAxis, contact.normal);
                // Gravity along the suspension axis only: the share shrinks as the body tilts and
                // is zero once it is upside down.
                const float weight = w.sprungMass_ * std::max(0.0f, -gravity.dot(upAxis));
                const float load = SuspensionForce(w.suspensionSpring, weight, contact.compression, travel,
                                                   compressionSpeed);
                btVector3 impulse = upAxis * (load * h);
                // At the end of its travel the suspension stops the body going further.
                if (contact.compression >= travel && compressionSpeed > 0) {
                    // Against a loose body (a brick) both give way: stopping the vehicle as if on solid
                    // ground would hand it all the loose body's speed.
                    float denom = body.computeImpulseDenominator(contact.point, upAxis);
                    if (pushGround) denom += ground->computeImpulseDenominator(contact.point, upAxis);
                    // Dividing by denom turns a speed into the impulse that cancels it: 2 m/s at
                    // 0.001 needs 2000, but a loose body adding 0.1 cuts that to about 20. This
                    // extra is not part of load, so it does not raise the tyre's grip.
                    if (denom > 0) impulse += upAxis * (compressionSpeed / denom);
                }
                body.applyImpulse(impulse, arm);
                if (pushGround)
                    ground->applyImpulse(-impulse, contact.point - ground->getCenterOfMassPosition());

                // The tread's directions on the ground.
                const btVector3& normal = contact.normal;
                btVector3 fwd = forward - normal * forward.dot(normal);
                btVector3 side = right - normal * right.dot(normal);
                // An axis nearly parallel to the normal leaves almost nothing after projection,
                // and normalizing that would divide by about zero.
                if (fwd.length2() < 1e-8f || side.length2() < 1e-8f) {
                    fwd = forward;
                    side = right;
                }
                fwd.normalize();
                side.normalize();
                // Speed change along dir per unit of impulse, which TyreForce uses to cap grip at
                // the impulse that ends the sliding.
                auto denominator = [&](const btVector3& dir) {
                    float d = body.computeImpulseDenominator(contact.point, dir);
                    if (pushGround) d += ground->computeImpulseDenominator(contact.point, dir);
                    return d;
                };
                TyreInput tyreIn;
                tyreIn.vLong = velocity.dot(fwd);
                tyreIn.vLat = velocity.dot(side);
                tyreIn.spin = w.spinRadPerSecond_;
                tyreIn.radius = radius;
                tyreIn.inertia = inertia;
                tyreIn.load = load;
                tyreIn.h = h;
                // Above zero only if the brake stopped the wheel with some to spare; TyreForce
                // then treats the wheel as locked.
                tyreIn.brakeLeft = spun.brakeLeft;
                tyreIn.denomForward = denominator(fwd);
                tyreIn.denomSide = denominator(side);
                const TyreResult tyre = TyreForce(w.forwardFriction, w.sidewaysFriction, tyreIn);
                w.spinRadPerSecond_ = tyre.spin;
                const btVector3 grip = fwd * tyre.longImpulse + side * tyre.latImpulse;
                body.applyImpulse(grip, arm);
                if (pushGround)
                    ground->applyImpulse(-grip, contact.point - ground->getCenterOfMassPosition());

                w.grounded_ = true;
                w.compression_ = contact.compression;
                w.hit_ = GroundHit(contact, fwd, side, load, tyre);
            }
            // Runs in the air too. At 10 rad/s a 0.01 s sub-step adds about 5.73 degrees, so 358
            // wraps to 3.73; fmod keeps the sign, so reverse spin needs the correction below.
            w.spinAngleDeg_ = std::fmod(w.spinAngleDeg_ + w.spinRadPerSecond_ * h / kDegToRad, 360.0f);
            if (w.spinAngleDeg_ < 0) w.spinAngleDeg_ += 360.0f;
        }
    }
}

}  // namespace eng
