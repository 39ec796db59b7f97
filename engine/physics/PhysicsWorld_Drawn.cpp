// Interpolated bodies: between physics steps the late updates and the render see a pose between the
// last two steps' poses, so that a body moving evenly is drawn moving evenly although some frames have
// no step. The exact pose goes back before anything else runs.
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {

using namespace physics_detail;

void PhysicsWorld::Impl::NoteStepStart(BodyState& bs) {
    // Bullet holds the pose the step starts from: a teleport or a kinematic body's start of travel.
    const btTransform& frame = bs.body->getWorldTransform();
    Quat q = FromBt(frame.getRotation()).Normalized();
    bs.stepFromPosition = FromBt(frame.getOrigin()) - q * bs.rb->centerOfMass;
    bs.stepFromRotation = q;
}

void PhysicsWorld::Impl::NoteStepEnd(BodyState& bs) {
    const Transform& t = bs.rb->transform();
    bs.stepToPosition = t.position();
    bs.stepToRotation = t.rotation();
    bs.stepped = true;
}

void PhysicsWorld::Impl::ShowDrawnPoses() {
    const float f = world.engine().time().stepFraction();
    for (auto& up : bodies) {
        BodyState& bs = *up;
        bs.drawn = false;
        if (!bs.stepped || !bs.inWorld || bs.rb->interpolation == RigidbodyInterpolation::None) continue;
        Transform& t = bs.rb->transform();
        // Moved by the game since the step: drawn where the game put it.
        if (!(t.position() == bs.stepToPosition) || !(t.rotation() == bs.stepToRotation)) continue;
        if (bs.stepFromPosition == bs.stepToPosition && bs.stepFromRotation == bs.stepToRotation) continue;
        bs.exactLocalPosition = t.localPosition();
        bs.exactLocalRotation = t.localRotation();
        bs.drawnPosition = Lerp(bs.stepFromPosition, bs.stepToPosition, f);
        bs.drawnRotation = Slerp(bs.stepFromRotation, bs.stepToRotation, f);
        t.SetPositionAndRotation(bs.drawnPosition, bs.drawnRotation);
        bs.drawnLocalPosition = t.localPosition();
        bs.drawnLocalRotation = t.localRotation();
        bs.drawn = true;
    }
}

void PhysicsWorld::Impl::ShowExactPose(BodyState& bs) {
    if (!bs.drawn) return;
    bs.drawn = false;
    Transform& t = bs.rb->transform();
    // A pose set while drawn (a late update's teleport) is the game's and stays.
    if (t.localPosition() == bs.drawnLocalPosition && t.localRotation() == bs.drawnLocalRotation)
        t.SetLocalPositionAndRotation(bs.exactLocalPosition, bs.exactLocalRotation);
}

void PhysicsWorld::BeginDrawnPoses() {
    impl_->ShowDrawnPoses();
}

void PhysicsWorld::EndDrawnPoses() {
    for (auto& bs : impl_->bodies)
        impl_->ShowExactPose(*bs);
}

}  // namespace eng
