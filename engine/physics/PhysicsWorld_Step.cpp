// One game step in Bullet: equal sub-steps with kinematic travel, damping and forces, then the pose and
// velocities written back to the scene.
#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/WheelCollider.h"

namespace eng {

using namespace physics_detail;

// Advances the world by one of count equal slices, after Sync has set each kinematic body's and
// controller's from and to. The fraction t counts finished slices: with count 4 it runs 0.25, 0.5,
// 0.75, 1, so the last slice lands on the target.
void PhysicsWorld::Impl::SubStep(int index, int count) {
    const btScalar h = subStepSeconds;
    const float t = static_cast<float>(index + 1) / static_cast<float>(count);
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (!bs.inWorld) continue;
        btRigidBody& body = *bs.body;
        if (bs.builtKinematic) {
            if (bs.travelling) {
                // Blended from the fixed start pose rather than the previous sub-step's, so
                // rounding does not build up. Bullet derives a kinematic body's velocity from the
                // change of pose, which is how a moving platform pushes what it touches.
                btTransform pose(bs.from.getRotation().slerp(bs.to.getRotation(), t),
                                 bs.from.getOrigin().lerp(bs.to.getOrigin(), t));
                body.setWorldTransform(pose);
            }
            continue;
        }
        if (!body.isActive()) continue;
        const Rigidbody& rb = *bs.rb;
        // Implicit damping: with h 0.01 and drag 2 the factor is 1 / 1.02, about 0.98. It stays
        // above zero however large the drag, so damping cannot reverse the motion.
        if (rb.drag > 0) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + h * rb.drag)));
        btVector3 w = body.getAngularVelocity();
        if (rb.angularDrag > 0) w *= 1.0f / (1.0f + h * rb.angularDrag);
        // Comparing squares saves a root for slow bodies. Scaling the whole vector keeps the axis:
        // a spin of 14 under a limit of 7 is halved.
        if (rb.maxAngularVelocity > 0 && w.length2() > rb.maxAngularVelocity * rb.maxAngularVelocity)
            w *= rb.maxAngularVelocity / w.length();
        body.setAngularVelocity(w);
        // Bullet clears applied forces at the end of stepSimulation, so the stored force and
        // torque are applied again in each sub-step. WriteBack zeroes them once the whole step is
        // done.
        if (!bs.force.isZero()) body.applyCentralForce(bs.force);
        if (!bs.torque.isZero()) body.applyTorque(bs.torque);
    }
    for (ColliderState* csp : controllers) {
        ColliderState& cs = *csp;
        if (!cs.object) continue;
        btTransform pose(btQuaternion::getIdentity(), cs.from.getOrigin().lerp(cs.to.getOrigin(), t));
        cs.object->setWorldTransform(pose);
        cs.pose = pose;
    }
    UpdateRiders();
    // The wheels push before Bullet integrates, so a car resting on them reads a resting velocity.
    StepWheels(h);
    // Zero for the maximum sub-steps makes Bullet take a single step of exactly h, with no time
    // carried over.
    dynamics.stepSimulation(h, 0, h);
    // Partly frozen rotations: take away what turned about a frozen axis of the body.
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (!bs.inWorld || bs.builtKinematic) continue;
        int frozen = bs.builtConstraints & FreezeRotation;
        if (!frozen || frozen == FreezeRotation) continue;
        btRigidBody& body = *bs.body;
        const btMatrix3x3& basis = body.getWorldTransform().getBasis();
        // The transpose of a rotation is its inverse, so this is the spin in body axes. A mask of
        // (0, 1, 1) drops the x part before the result is turned back to world axes.
        btVector3 local = basis.transpose() * body.getAngularVelocity();
        body.setAngularVelocity(basis * (local * bs.localAngularMask));
    }
    subStepIndex = index;
    CollectContacts();
}

// Carries each body's triggers along at their local pose, before Bullet looks for overlaps. An
// unchanged pose is skipped, so riders of a resting body cost no bounds update.
void PhysicsWorld::Impl::UpdateRiders() {
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (!bs.inWorld || bs.triggers.empty()) continue;
        const btTransform& frame = bs.body->getWorldTransform();
        for (ColliderState* cs : bs.triggers) {
            if (!cs->object) continue;
            btTransform pose = frame * cs->local;
            if (pose == cs->pose) continue;
            cs->pose = pose;
            cs->object->setWorldTransform(pose);
            dynamics.updateSingleAabb(cs->object.get());
        }
    }
}

// Runs after the last sub-step. The written copies record what physics itself stored, so that
// ApplyBodyFields can tell the game's later edits from them.
void PhysicsWorld::Impl::WriteBack() {
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (!bs.inWorld) continue;
        Rigidbody& rb = *bs.rb;
        Transform& t = rb.transform();
        if (bs.builtKinematic) {
            if (!bs.travelling) continue;
            bs.body->setWorldTransform(bs.to);
            // With both transforms equal, Bullet finds no leftover travel from which to derive a
            // velocity next time.
            bs.body->setInterpolationWorldTransform(bs.to);
            Quat q = FromBt(bs.to.getRotation());
            t.SetPositionAndRotation(FromBt(bs.to.getOrigin()) - q * rb.centerOfMass, q);
            bs.travelling = false;
        } else {
            btRigidBody& body = *bs.body;
            if (!bs.awakeAtStart && !body.isActive()) {
                // Asleep all step: nothing moved, and Bullet holds it still.
                rb.velocity = rb.angularVelocity = bs.writtenVelocity = bs.writtenAngularVelocity = {};
                continue;
            }
            // Fell asleep during the step: its bounds stay as they are from now on, so they take its last
            // pose.
            if (!body.isActive()) dynamics.updateSingleAabb(&body);
            const btTransform& frame = body.getWorldTransform();
            Quat q = FromBt(frame.getRotation()).Normalized();
            // Undoes BodyFrame, whose origin is the centre of mass: with no rotation, a frame at
            // height 1 and a centre of mass at -0.5 put the transform at 1.5.
            t.SetPositionAndRotation(FromBt(frame.getOrigin()) - q * rb.centerOfMass, q);
            bs.force.setZero();
            bs.torque.setZero();
            rb.velocity = FromBt(body.getLinearVelocity());
            rb.angularVelocity = FromBt(body.getAngularVelocity());
            bs.writtenVelocity = rb.velocity;
            bs.writtenAngularVelocity = rb.angularVelocity;
        }
        // Read back from the transform instead of reusing the pose above: ApplyBodyFields compares
        // exactly, and a rounding difference would pass for a move by the game.
        bs.writtenPosition = t.position();
        bs.writtenRotation = t.rotation();
    }
    // The next Sync starts the controller's travel from this pose.
    for (ColliderState* cs : controllers)
        if (cs->object) cs->pose = cs->to;
    for (auto& up : bodies)
        if (up->inWorld && up->rb->interpolation != RigidbodyInterpolation::None) NoteStepEnd(*up);
    PoseWheelVisuals();
}

void PhysicsWorld::Impl::PoseWheelVisuals() {
    for (auto& up : bodies) {
        if (!up->inWorld) continue;
        for (ColliderState* cs : up->wheels) {
            auto& w = *static_cast<WheelCollider*>(cs->collider);
            Object* visual = w.visual.get();
            if (!visual || !w.isActiveAndEnabled()) continue;
            Vec3 p;
            Quat q;
            w.GetWorldPose(p, q);
            visual->transform().SetPositionAndRotation(p, q);
        }
    }
}

}  // namespace eng
