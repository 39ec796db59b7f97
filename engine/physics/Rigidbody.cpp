/*
 * Gathers what game code asks of a body and answers questions about its pose and motion. Forces,
 * moves and sleep requests collect in pending_, which PhysicsWorld can reach as a friend; of these
 * calls, WakeUp alone also acts on the Bullet body straight away. Queries read that body through
 * slot_ and fall back to the component's fields or the object's transform while there is none.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {

using namespace physics_detail;

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = engine().Get<PhysicsWorld>()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (slot_.world) slot_.world->RemoveBody(*this);
}

Rigidbody::~Rigidbody() {
    // Covers a body destroyed while it is still registered with a world.
    if (slot_.world) slot_.world->RemoveBody(*this);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pending_.force += force;
            break;
        case ForceMode::Acceleration:
            // Stored as a force using the mass at the time of the call: 3 m/s² on a 2 kg body adds
            // 6 N, and changing mass afterwards does not rescale it.
            pending_.force += force * mass;
            break;
        case ForceMode::Impulse:
            pending_.impulse += force;
            break;
        case ForceMode::VelocityChange:
            pending_.impulse += force * mass;
            break;
    }
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            pending_.torque += torque;
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            pending_.angularImpulse += torque;
            break;
    }
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    AddForce(force, mode);
    Vec3 arm = position - worldCenterOfMass();
    // AddForce scaled its own copy by mass, so the torque needs the same scaling to match it.
    Vec3 f = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? force * mass : force;
    Vec3 torque = Cross(arm, f);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        pending_.torque += torque;
    else
        pending_.angularImpulse += torque;
}

void Rigidbody::MovePosition(Vec3 p) {
    pending_.hasMovePosition = true;
    pending_.movePosition = p;
}

void Rigidbody::MoveRotation(Quat q) {
    pending_.hasMoveRotation = true;
    pending_.moveRotation = q;
}

Vec3 Rigidbody::position() const {
    if (slot_.state && slot_.state->drawn) return slot_.state->drawnPosition;
    if (slot_.state && slot_.state->body) {
        const btTransform& f = slot_.state->body->getWorldTransform();
        // Bullet's frame sits at the centre of mass, so the turned offset comes back off: frame
        // height 5 with an unrotated offset of 1 up gives 4.
        return FromBt(f.getOrigin()) - FromBt(f.getRotation()) * centerOfMass;
    }
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (slot_.state && slot_.state->drawn) return slot_.state->drawnRotation;
    if (slot_.state && slot_.state->body) return FromBt(slot_.state->body->getWorldTransform().getRotation());
    return transform().rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    return position() + rotation() * centerOfMass;
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    if (slot_.state && slot_.state->body && !isKinematic) {
        const btRigidBody& b = *slot_.state->body;
        // Bullet wants the arm from the centre of mass in world axes here, not a point in body
        // space.
        return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
    }
    return velocity + Cross(angularVelocity, worldPoint - worldCenterOfMass());
}

bool Rigidbody::IsSleeping() const {
    return slot_.state && slot_.state->body && !isKinematic && !slot_.state->body->isActive();
}

void Rigidbody::WakeUp() {
    pending_.wake = true;
    // The two requests exclude each other, so the later call wins.
    pending_.sleep = false;
    if (slot_.state && slot_.state->body) slot_.state->body->activate(true);
}

void Rigidbody::Sleep() {
    pending_.sleep = true;
    pending_.wake = false;
}

}  // namespace eng
