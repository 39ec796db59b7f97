/*
 * Runs the engine's rigid-body physics on Bullet: it keeps a record for each enabled component,
 * steps the simulation and decides which layers meet. Components join and leave through the Add
 * and Remove calls, which only record what changed; the next sync, at the start of a step or on
 * request, brings Bullet up to date. Each record is reachable from its component's slot and from a
 * link shared per game object, so joining and leaving must keep slots, links and lists in
 * agreement. Lists drop entries by swapping with the last, and a collider still named in the
 * touched list is freed at the end of the frame.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicalLimits.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace eng {

using namespace physics_detail;

namespace {

// Layers, trigger rules and "one owner never meets itself", applied when Bullet pairs two objects.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld::Impl& impl;
    explicit PairFilter(const PhysicsWorld::Impl& i) : impl(i) {}
    // Bullet asks this when it first pairs two overlapping objects, not on each step, so a later
    // change to what it reads has no effect on an existing pair until the pairs are refreshed. An
    // object without an ObjectInfo pairs with nothing. Two null owners do not count as the same
    // owner.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
        auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
        if (!i0 || !i1) return false;
        if (i0->owner && i0->owner == i1->owner) return false;
        // A pair with a trigger needs one side that moves, while a solid pair needs one side that
        // is dynamic. Two sides that move without being dynamic are therefore paired if either is
        // a trigger and dropped if both are solid.
        if (i0->kind == Kind::Trigger || i1->kind == Kind::Trigger) {
            if (!i0->moving && !i1->moving) return false;
        } else if (!i0->dynamic && !i1->dynamic) {
            return false;
        }
        return impl.LayersCollide(i0->layers, i1->layers);
    }
};

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& w) : world(w) {
    filter = std::make_unique<PairFilter>(*this);
    dynamics.getPairCache()->setOverlapFilterCallback(filter.get());
    dynamics.setGravity(btVector3(0, 0, 0));  // each body gets its own, see ApplyBodyFields
    dynamics.getSolverInfo().m_numIterations = 10;
    // Contacts are solved in the order of the objects' ids, not in the order the broadphase's trees
    // happened to find them: how a pile falls does not depend on props elsewhere on the course.
    dynamics.getDispatchInfo().m_deterministicOverlappingPairs = true;
}

// Components and objects may outlive the world, so each slot is emptied and each watch is cleared
// before the records they point to are freed. With an empty slot, a later removal of that
// component returns at once.
PhysicsWorld::Impl::~Impl() {
    FlushDoomed();
    for (auto& bs : bodies) {
        RemoveBodyFromWorld(*bs);
        bs->rb->slot_.Reset();
    }
    for (auto& cs : colliders) {
        RemoveOwnObject(*cs);
        cs->collider->slot_.Reset();
    }
    for (auto& link : links)
        world.engine().Watch(*link->object, nullptr);
}

// Finds or makes the one link of an object. The transform's watch pointer serves as the lookup, so
// the cast relies on nothing but a Link being set there. Links are held by unique_ptr, which keeps
// their addresses stable while the vector grows or is reordered.
Link& PhysicsWorld::Impl::LinkFor(Object& object) {
    if (auto* w = object.transform().watch()) return *static_cast<Link*>(w);
    auto link = std::make_unique<Link>();
    link->object = &object;
    link->index = links.size();
    Link& ref = *link;
    links.push_back(std::move(link));
    world.engine().Watch(object, &ref);
    return ref;
}

// Does nothing while a body or a collider still uses the link. Otherwise the last link takes the
// freed place: with four links and index 1, link 3 moves to 1 and its index becomes 1. The link is
// destroyed here, so callers must not use it afterwards.
void PhysicsWorld::Impl::ReleaseLink(Link& link) {
    if (link.body || !link.colliders.empty()) return;
    world.engine().Watch(*link.object, nullptr);
    std::size_t i = link.index;
    std::swap(links[i], links.back());
    links[i]->index = i;
    links.pop_back();
}

// Both arguments are sets of layer bits, and one colliding pair of layers is enough. Clearing the
// lowest set bit each round visits just the set ones: a = 0b1010 tests layer 1, then layer 3. An
// empty a gives false without reaching the bit count, which is undefined for zero.
bool PhysicsWorld::Impl::LayersCollide(std::uint32_t a, std::uint32_t b) const {
    for (std::uint32_t bits = a; bits; bits &= bits - 1) {
        int layer = __builtin_ctz(bits);
        if (world.layerMasks_[layer] & b) return true;
    }
    return false;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    // All bits set means every layer collides with every other, and with itself, until
    // IgnoreLayerCollision says otherwise.
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), 0xFFFFFFFFu);
    impl_ = std::make_unique<Impl>(*this);
}

// Leaves the engine's systems first so that no step can reach a world being torn down. Impl goes
// while this object is still whole, because its destructor uses the engine through it.
PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
    impl_.reset();
}

PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
    if (PhysicsWorld* existing = engine.Get<PhysicsWorld>()) return *existing;
    RegisterComponents();
    auto world = std::make_shared<PhysicsWorld>(engine);
    PhysicsWorld& ref = engine.Set<PhysicsWorld>(world);
    engine.AddSystem(&ref);
    return ref;
}

// Runs at start-up and again from Install, so the registrations have to bear being repeated. The
// records and enums come before the components whose fields use them.
void PhysicsWorld::RegisterComponents() {
    RegisterRecord<JointSpring>("JointSpring")
        .Field("spring", &JointSpring::spring, physical::Factor(physical::kMaxSpring, "N/m"))
        .Field("damper", &JointSpring::damper, physical::Factor(physical::kMaxDamping, "N·s/m"))
        .Field("targetPosition", &JointSpring::targetPosition,
               physical::Factor(1, "along the travel: 0 extended, 1 compressed"));
    RegisterRecord<WheelFrictionCurve>("WheelFrictionCurve")
        .Field("extremumSlip", &WheelFrictionCurve::extremumSlip, physical::Factor(1000, "slip"))
        .Field("extremumValue", &WheelFrictionCurve::extremumValue, physical::Factor(1000, "grip"))
        .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip, physical::Factor(1000, "slip"))
        .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue, physical::Factor(1000, "grip"))
        .Field("stiffness", &WheelFrictionCurve::stiffness, physical::Factor(100));
    RegisterEnum<CollisionDetectionMode>(
        {{"Discrete", CollisionDetectionMode::Discrete},
         {"Continuous", CollisionDetectionMode::Continuous},
         {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
         {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});
    RegisterEnum<RigidbodyInterpolation>(
        {{"None", RigidbodyInterpolation::None}, {"Interpolate", RigidbodyInterpolation::Interpolate}});
    Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass, physical::Mass())
        .Field("drag", &Rigidbody::drag, physical::Factor(1000, "1/s"))
        .Field("angularDrag", &Rigidbody::angularDrag, physical::Factor(1000, "1/s"))
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints,
               OnlyBits(FreezeAll, "2, 4, 8 (freeze position x, y, z), 16, 32, 64 (freeze rotation x, y, z)"))
        .Field("centerOfMass", &Rigidbody::centerOfMass, physical::Place(physical::kMaxOffsetM))
        .Field("velocity", &Rigidbody::velocity, physical::Velocity())
        .Field("angularVelocity", &Rigidbody::angularVelocity, physical::Velocity("rad/s"))
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity,
               physical::Factor(physical::kMaxSpeedMs, "rad/s"))
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .Field("interpolation", &Rigidbody::interpolation);
    Register<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger)
        .Field("friction", &Collider::friction, physical::Factor(100, "friction"))
        .Field("bounciness", &Collider::bounciness, physical::Factor(1, "bounciness"));
    // Adds the fields inherited from Collider to a derived type's builder. A pointer to an
    // inherited member has the type of the base's member, so the casts turn it into one of T. The
    // tag only carries the type and is null. Wheels and controllers do not go through here, and
    // AddCollider disregards isTrigger for them.
    auto common = [](auto& builder, auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        builder.Field("isTrigger", static_cast<bool T::*>(&T::isTrigger))
            .Field("friction", static_cast<float T::*>(&T::friction), physical::Factor(100, "friction"))
            .Field("bounciness", static_cast<float T::*>(&T::bounciness), physical::Factor(1, "bounciness"));
    };
    {
        auto b = Register<BoxCollider, Collider>("BoxCollider");
        common(b, static_cast<BoxCollider*>(nullptr));
        b.Field("center", &BoxCollider::center, physical::Place())
            .Field("size", &BoxCollider::size, physical::Size());
    }
    {
        auto b = Register<SphereCollider, Collider>("SphereCollider");
        common(b, static_cast<SphereCollider*>(nullptr));
        b.Field("center", &SphereCollider::center, physical::Place())
            .Field("radius", &SphereCollider::radius, physical::Length());
    }
    {
        auto b = Register<CapsuleCollider, Collider>("CapsuleCollider");
        common(b, static_cast<CapsuleCollider*>(nullptr));
        b.Field("center", &CapsuleCollider::center, physical::Place())
            .Field("radius", &CapsuleCollider::radius, physical::Length())
            .Field("height", &CapsuleCollider::height, physical::Length())
            .Field("direction", &CapsuleCollider::direction, Between(0, 2, "the axis: 0 x, 1 y, 2 z"));
    }
    {
        auto b = Register<MeshCollider, Collider>("MeshCollider");
        common(b, static_cast<MeshCollider*>(nullptr));
        b.Field("mesh", &MeshCollider::mesh);
    }
    Register<WheelCollider, Collider>("WheelCollider")
        .Field("center", &WheelCollider::center, physical::Place(physical::kMaxOffsetM))
        .Field("radius", &WheelCollider::radius, Between(0.01f, 10.0f, "m"))
        .Field("mass", &WheelCollider::mass, physical::Mass())
        .Field("suspensionDistance", &WheelCollider::suspensionDistance, physical::Length(10))
        .Field("wheelDampingRate", &WheelCollider::wheelDampingRate, physical::Factor(1e5f, "N·m·s"))
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("forwardFriction", &WheelCollider::forwardFriction)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Field("motorTorque", &WheelCollider::motorTorque, physical::SignedTorque())
        .Field("brakeTorque", &WheelCollider::brakeTorque, physical::Torque())
        .Field("steerAngle", &WheelCollider::steerAngle, physical::Degrees())
        .Field("visual", &WheelCollider::visual);
    Register<CharacterController, Collider>("CharacterController")
        .Field("center", &CharacterController::center, physical::Place())
        .Field("radius", &CharacterController::radius, physical::Length(1000))
        .Field("height", &CharacterController::height, physical::Length(1000))
        .Field("slopeLimit", &CharacterController::slopeLimit, Between(0.0f, 180.0f, "degrees"))
        .Field("stepOffset", &CharacterController::stepOffset, physical::Length(1000))
        .Field("skinWidth", &CharacterController::skinWidth, physical::Length(10))
        .Field("minMoveDistance", &CharacterController::minMoveDistance, physical::Length(10));
}

// Registered at start-up too, for scene files read before a world is installed.
SD_REGISTRATION(RegisterPhysicsComponents) {
    PhysicsWorld::RegisterComponents();
}

// Bullet's own world gravity stays zero, so this value takes effect through the bodies. Sleeping
// bodies are woken because they would otherwise hang where they rest under the new gravity. A body
// that has not been through a sync has no Bullet body yet.
void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    for (auto& bs : impl_->bodies)
        if (bs->body) bs->body->activate(true);
}

// The clamp keeps the division valid: 0 becomes 1. A count of 3 gives about 0.00667 s a sub-step.
// PhysicsStep works the length out again from the step it is given.
void PhysicsWorld::SetSubSteps(int count) {
    subSteps_ = std::clamp(count, 1, 16);
    impl_->subStepSeconds = 0.02f / static_cast<float>(subSteps_);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        engine_.log().Error("IgnoreLayerCollision: layers run from 0 to 31, got " + std::to_string(a) +
                            " and " + std::to_string(b));
        return;
    }
    // The matrix is kept symmetric: ignoring 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
    // Comparing row a alone is therefore enough to tell whether anything changed, and pairs are
    // refreshed only then, since the filter has already ruled on the existing ones.
    std::uint32_t before = layerMasks_[a];
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    if (before != layerMasks_[a]) impl_->refreshPairs = true;
}

// A layer outside 0 to 31 reads as not ignored here, whereas CollisionMask gives it an empty mask.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMasks_[a] & (1u << b)) == 0;
}

std::uint32_t PhysicsWorld::CollisionMask(int layer) const {
    return layer < 0 || layer > 31 ? 0 : layerMasks_[layer];
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() {
    return impl_->dynamics;
}

// Null as well when the body belongs to another world.
const btRigidBody* PhysicsWorld::BulletBody(const Rigidbody& rb) const {
    return rb.slot_.state && rb.slot_.world == this ? rb.slot_.state->body.get() : nullptr;
}

// Kinematic bodies are left out even when Bullet has them active, as are bodies not currently in
// the Bullet world.
int PhysicsWorld::ActiveBodyCount() const {
    int n = 0;
    for (auto& bs : impl_->bodies)
        if (bs->body && bs->inWorld && bs->body->isActive() && !bs->builtKinematic) ++n;
    return n;
}

// ---- components joining and leaving ------------------------------------------------------------------

namespace {
// Removes an item in constant time at the cost of the list's order; item->index must be current.
// Without keep the item is destroyed here, and with it ownership passes to the caller.
template <class T>
void SwapOut(std::vector<std::unique_ptr<T>>& list, T* item, std::unique_ptr<T>* keep = nullptr) {
    std::size_t i = item->index;
    std::swap(list[i], list.back());
    list[i]->index = i;
    if (keep) *keep = std::move(list.back());
    list.pop_back();
}
}  // namespace

// Only the record is made here; the Bullet body comes with a later sync. A body that already has a
// slot, in this world or another, is left alone. If the object has several bodies, the last one
// added becomes the link's body.
void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.slot_.state) return;
    auto& im = *impl_;
    auto bs = std::make_unique<BodyState>();
    bs->rb = &rb;
    bs->index = im.bodies.size();
    rb.slot_.world = this;
    rb.slot_.state = bs.get();
    Link& link = im.LinkFor(rb.object());
    link.body = bs.get();
    bs->link = &link;
    im.bodies.push_back(std::move(bs));
    // The colliders below may belong to it now.
    im.TouchSubtree(rb.object());
    im.structureChanged = true;
}

// The order matters: the exact pose is restored and the colliders are let go while the record
// still exists, and the record leaves Bullet before it is freed.
void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyState* bs = rb.slot_.state;
    if (!bs) return;
    auto& im = *impl_;
    im.ShowExactPose(*bs);  // a body leaving while drawn keeps its exact pose
    // Its colliders become static (or join a body above) at the next sync.
    for (auto* list : {&bs->solids, &bs->triggers, &bs->wheels}) {
        for (ColliderState* cs : *list) {
            cs->body = nullptr;  // the lists go as a whole below
            im.DetachCollider(*cs);
            im.Touch(*cs, kTouchOwner | kTouchFields);
        }
        list->clear();
    }
    im.RemoveBodyFromWorld(*bs);
    Link& link = *bs->link;
    // The link may name another body of the same object, which then stays. If it named this one,
    // the last other body among the components that is still in a world takes over, and with none
    // the link has no body.
    if (link.body == bs) {
        link.body = nullptr;
        // Another body on the same object takes its place.
        for (auto& c : link.object->components())
            if (auto* other = dynamic_cast<Rigidbody*>(c.get()); other && other != &rb && other->slot_.state)
                link.body = other->slot_.state;
    }
    rb.slot_.Reset();
    // Frees the record, so bs must not be used below. The link was fetched earlier and is released
    // last, as that may free it too.
    SwapOut(im.bodies, bs);
    im.ReleaseLink(link);
    im.structureChanged = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.slot_.state) return;
    auto& im = *impl_;
    auto cs = std::make_unique<ColliderState>();
    cs->collider = &c;
    cs->isWheel = dynamic_cast<WheelCollider*>(&c) != nullptr;
    cs->isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    // Wheels and controllers are never triggers, whatever their isTrigger field says.
    cs->trigger = c.isTrigger && !cs->isWheel && !cs->isController;
    cs->index = im.colliders.size();
    c.slot_.world = this;
    c.slot_.state = cs.get();
    Link& link = im.LinkFor(c.object());
    cs->link = &link;
    link.colliders.push_back(cs.get());
    ColliderState& ref = *cs;
    im.colliders.push_back(std::move(cs));
    if (ref.isController) {
        link.controller = &ref;
        im.controllers.push_back(&ref);
        im.TouchSubtree(c.object());  // what lies below now rides the controller
    }
    // Marks both owner and fields as stale, so the next sync finds the body the collider belongs
    // to and reads its values for the first time.
    im.Touch(ref, kTouchOwner | kTouchFields);
    im.structureChanged = true;
}

void PhysicsWorld::RemoveCollider(Collider& c, bool announceExits) {
    ColliderState* cs = c.slot_.state;
    if (!cs) return;
    auto& im = *impl_;
    im.ForgetPairs(*cs);
    if (BodyState* b = cs->body) {
        std::erase(b->solids, cs);
        std::erase(b->triggers, cs);
        std::erase(b->wheels, cs);
        // Only a solid collider's departure marks the body dirty; losing a trigger or a wheel does
        // not.
        if (!cs->isWheel && !cs->trigger) b->dirty = true;
        cs->body = nullptr;
    }
    im.RemoveOwnObject(*cs, true);
    im.DetachCollider(*cs);
    Link& link = *cs->link;
    std::erase(link.colliders, cs);
    if (link.controller == cs) {
        link.controller = nullptr;
        std::erase(im.controllers, cs);
        im.TouchSubtree(c.object());
    }
    // The flag lets EndOfFrame find this record in the touched list. If it is listed, the
    // graveyard keeps it alive until then; if not, it is freed when this function returns.
    cs->removed = true;
    std::unique_ptr<ColliderState> owned;
    SwapOut(im.colliders, cs, &owned);
    if (cs->listed) im.graveyard.push_back(std::move(owned));  // the touched list still names it
    im.ReleaseLink(link);
    im.structureChanged = true;
    c.slot_.Reset();
    // The exits are taken into a local list and the shared one is emptied before any handler runs,
    // so a handler that removes another collider starts with a clean list. This happens even when
    // nothing is announced, or the exits would surface with the next removal.
    std::vector<PendingEvent> exits = std::move(im.leaving);
    im.leaving.clear();
    if (!announceExits) return;
    // During a step the exits wait in the queue, so handlers do not run in the middle of it.
    if (im.inStep)
        im.queued.insert(im.queued.end(), exits.begin(), exits.end());
    else
        im.Dispatch(exits);
}

// ---- the step -------------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    // Has no effect during a step, which does its own sync before the first sub-step. Outside one
    // it touches every collider, so its cost grows with the whole world and not with what changed.
    if (impl_->inStep) return;
    impl_->TouchEverything();
    impl_->Sync();
}

void PhysicsWorld::EndOfFrame() {
    auto& im = *impl_;
    im.FlushDoomed();
    if (im.graveyard.empty()) return;
    // Must come before the graveyard is cleared, since the test reads the removed records. When
    // the graveyard is empty no removed record is listed, which is why the early return above is
    // sound.
    std::erase_if(im.touched, [](const ColliderState* cs) { return cs->removed; });
    im.graveyard.clear();
}

// While inStep is set, SyncTransforms does nothing and exits from removed colliders are queued. It
// is cleared before the events go out, so handlers may sync and remove colliders with immediate
// effect. Poses are written back first, so handlers see where the bodies ended up.
void PhysicsWorld::PhysicsStep(float stepSeconds) {
    auto& im = *impl_;
    im.inStep = true;
    im.subStepSeconds = stepSeconds / static_cast<float>(subSteps_);
    im.Sync();
    // Emptied once a step and not once a sub-step, so what the sub-steps gather lasts until the
    // events are delivered.
    im.current.clear();
    im.fresh.clear();
    im.freshIndex.clear();
    for (int i = 0; i < subSteps_; ++i)
        im.SubStep(i, subSteps_);
    im.WriteBack();
    im.inStep = false;
    im.DeliverEvents();
}

}  // namespace eng
