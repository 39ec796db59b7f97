// Bringing Bullet up to date with the scene and the component fields before a step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/WheelCollider.h"

namespace eng {

using namespace physics_detail;

namespace {

// Further than this in one step, a kinematic body jumps instead of sweeping (and shoving) its way there.
constexpr float kTeleportDistance = 5.0f;

// The shape's centre goes through the full transform, scale included, but the pose keeps only
// position and rotation. The scale itself is built into the shape by BuildShape.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return Pose(t.TransformPoint(c.ShapeCenter()), t.rotation());
}

// A controller stays upright whatever its object's rotation: the centre offset is scaled but not
// turned.
btTransform ControllerPose(const CharacterController& cc) {
    const Transform& t = cc.transform();
    return btTransform(btQuaternion::getIdentity(), ToBt(t.position() + Scale(cc.center, t.lossyScale())));
}

// The absolute value of w is tested because q and -q are the same rotation. The squared length
// limit of 1e-12 allows an offset of up to 1e-6.
bool NearIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().w()) - 1.0f) < 1e-7f;
}

}  // namespace

// Weight shares of the wheels: they add up to the body's mass and balance about the centre of mass
// (the least uneven such split). Worked out again only when the mass or the wheels changed.
void PhysicsWorld::Impl::ComputeSprungMasses(BodyState& bs) {
    // The key holds the mass, then three numbers a wheel: active flag, x and z. Two wheels give 7
    // entries, and wheel i has its flag at 1 + 3 * i. Height is left out because the split does
    // not depend on it.
    std::vector<float>& key = bs.sprungKeyNow;
    key.clear();
    key.push_back(bs.rb->mass);
    bs.sprungAt.clear();
    for (ColliderState* cs : bs.wheels) {
        auto* w = static_cast<WheelCollider*>(cs->collider);
        bool active = w->isActiveAndEnabled();
        // Local poses are relative to the body frame, whose origin is the centre of mass, so x and
        // z are already lever arms about it.
        btVector3 at = cs->local * ToBt(w->center);
        key.insert(key.end(), {active ? 1.0f : 0.0f, at.x(), at.z()});
        bs.sprungAt.push_back(at);
    }
    if (key == bs.sprungKey) return;
    // Swapping hands the old key's storage back to the scratch vector, so later calls can reuse it
    // without allocating.
    bs.sprungKey.swap(key);
    const std::size_t count = bs.wheels.size();
    std::vector<double>& m = bs.sprungShare;
    m.assign(count, 0.0);
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (bs.sprungKey[1 + 3 * i] != 0) ++n;
    auto wheel = [&](std::size_t i) { return static_cast<WheelCollider*>(bs.wheels[i]->collider); };
    auto active = [&](std::size_t i) { return bs.sprungKey[1 + 3 * i] != 0; };
    for (std::size_t i = 0; i < count; ++i)
        if (!active(i)) wheel(i)->sprungMass_ = 0;
    // Leaves before the division by n below.
    if (n == 0) return;
    const float mass = bs.rb->mass;
    const float mean = mass / static_cast<float>(n);
    // A single wheel carries everything, since no split could balance it.
    if (n == 1) {
        for (std::size_t i = 0; i < count; ++i)
            if (active(i)) wheel(i)->sprungMass_ = mass;
        return;
    }
    // m = mean + A^T l with A = [1; x; z], solving (A A^T + eps) l = b - A mean, b = (mass, 0, 0).
    double g[3][3] = {}, r[3] = {0, 0, 0};
    // Sums the 3 by 3 system over the active wheels. Example: mass 1000 with wheels at z 1 and -3,
    // x 0. The mean is 500, g holds 2, -2 and 10 in the first and third rows and columns, and r
    // ends as (0, 0, 1000).
    for (std::size_t i = 0; i < count; ++i) {
        if (!active(i)) continue;
        double row[3] = {1.0, bs.sprungAt[i].x(), bs.sprungAt[i].z()};
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b)
                g[a][b] += row[a] * row[b];
            r[a] -= row[a] * mean;
        }
    }
    r[0] += mass;
    // Wheels on one line, such as all at x 0, leave a zero on the diagonal. This small term keeps
    // the pivots above zero at almost no cost in accuracy.
    for (int a = 0; a < 3; ++a)
        g[a][a] += 1e-6;
    for (int c = 0; c < 3; ++c) {  // Gaussian elimination; the matrix is symmetric positive definite
        for (int rr = c + 1; rr < 3; ++rr) {
            double f = g[rr][c] / g[c][c];
            for (int k = c; k < 3; ++k)
                g[rr][k] -= f * g[c][k];
            r[rr] -= f * r[c];
        }
    }
    double l[3];
    // Back substitution, last row first, as each row needs the unknowns after it. In the example l
    // comes to about (125, 0, 125).
    for (int c = 2; c >= 0; --c) {
        double s = r[c];
        for (int k = c + 1; k < 3; ++k)
            s -= g[c][k] * l[k];
        l[c] = s / g[c][c];
    }
    double total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!active(i)) continue;
        // The example gives 500 + 125 + 125 = 750 and 500 + 125 - 375 = 250, which balance: 750 *
        // 1 = 250 * 3. With the centre of mass outside the wheels a share can come out negative;
        // it is cut to zero.
        m[i] = std::max(0.0, mean + l[0] + l[1] * bs.sprungAt[i].x() + l[2] * bs.sprungAt[i].z());
        total += m[i];
    }
    // Rescaling makes the shares add up to the mass again after any were cut to zero. If nothing
    // is left to scale, each active wheel gets the mean.
    for (std::size_t i = 0; i < count; ++i)
        if (active(i)) wheel(i)->sprungMass_ = total > 0 ? static_cast<float>(m[i] * mass / total) : mean;
}

// Bullet places a body's origin at its centre of mass, so the frame is the transform moved there
// by the rotated offset. WriteBack applies the reverse.
btTransform PhysicsWorld::Impl::BodyFrame(const BodyState& bs) const {
    const Transform& t = bs.rb->transform();
    Quat q = t.rotation();
    return Pose(t.position() + q * bs.rb->centerOfMass, q);
}

// Finds which body or controller a collider belongs to and files it in that body's list. A
// controller owns itself and has no body. A collider below a controller gets an owner but no body,
// even if a body sits higher up, because the search stops at the first hit.
void PhysicsWorld::Impl::ResolveOwner(ColliderState& cs) {
    const Object* self = &cs.collider->object();
    BodyState* body = nullptr;
    const Object* owner = nullptr;
    if (cs.isController) {
        owner = self;
    } else {
        // The nearest body or controller at or above it; only the world watches transforms.
        for (const Object* a = self; a; a = a->parent()) {
            auto* link = static_cast<const Link*>(a->transform().watch());
            if (!link) continue;
            if (link->body) {
                body = link->body;
                owner = a;
                break;
            }
            if (link->controller) {
                owner = a;
                break;
            }
        }
    }
    bool trigger = cs.collider->isTrigger && !cs.isWheel && !cs.isController;
    bool moving = owner != nullptr;
    // Nothing relevant changed, so the shape, the object and the list entries are kept.
    if (cs.attached && body == cs.body && owner == cs.owner && moving == cs.moving && trigger == cs.trigger)
        return;
    // Must come before the fields are overwritten: detaching uses the old body to find the lists
    // and the old trigger flag to decide whether that body needs a rebuild.
    DetachCollider(cs);
    cs.body = body;
    cs.owner = owner;
    cs.moving = moving;
    cs.trigger = trigger;
    cs.attached = true;
    cs.built = false;  // a body part and a static piece may need different shapes
    if (body) {
        if (cs.isWheel)
            body->wheels.push_back(&cs);
        else if (cs.trigger)
            body->triggers.push_back(&cs);
        else if (!cs.isController)
            body->solids.push_back(&cs);
        // Triggers and wheels are not part of the body's collision shape, so they join without a
        // rebuild.
        if (!cs.isWheel && !cs.trigger) body->dirty = true;
    }
}

// Takes the collider out of its body's lists and its own object out of the world. The shape stays
// until BuildShape replaces it. A body that loses a solid is marked dirty, since its compound
// still holds the old child.
void PhysicsWorld::Impl::DetachCollider(ColliderState& cs) {
    if (BodyState* b = cs.body) {
        std::erase(b->solids, &cs);
        std::erase(b->triggers, &cs);
        std::erase(b->wheels, &cs);
        if (!cs.isWheel && !cs.trigger) b->dirty = true;
    }
    RemoveOwnObject(cs);
    cs.body = nullptr;
    cs.owner = nullptr;
    cs.attached = false;
    cs.childIndex = -1;
}

void PhysicsWorld::Impl::BuildShape(ColliderState& cs, Vec3 scale, bool forDynamic) {
    if (cs.body && !cs.trigger && !cs.isWheel) cs.body->dirty = true;  // the old shape is in its compound
    // The object goes first because it keeps a raw pointer to the shape that the next line frees.
    RemoveOwnObject(cs);
    cs.shape.reset(cs.collider->CreateShape(scale, forDynamic));
    // The key, scale and kind are kept so that ReadFields can tell when the shape is out of date.
    cs.collider->ShapeKey(cs.key);
    cs.scale = scale;
    cs.builtForDynamic = forDynamic;
    cs.built = true;
}

// Removes a collider's own object at once or, if deferred, parks it in doomed until FlushDoomed
// runs at the start of the next Sync.
void PhysicsWorld::Impl::RemoveOwnObject(ColliderState& cs, bool deferred) {
    if (deferred && cs.object && cs.inWorld) {
        // The user pointer leads into this ColliderState, which may not live as long as the parked
        // object.
        cs.object->setUserPointer(nullptr);
        // The shape travels with the object that points to it. The collider is then left without
        // one, so it is marked as not built.
        doomed.push_back({std::move(cs.object), std::move(cs.shape)});
        cs.inWorld = false;
        cs.built = false;
        return;
    }
    if (cs.object && cs.inWorld) {
        if (auto* rb = btRigidBody::upcast(cs.object.get()))
            dynamics.removeRigidBody(rb);
        else
            dynamics.removeCollisionObject(cs.object.get());
    }
    cs.inWorld = false;
    cs.object.reset();
}

// Creates the object if there is none and adds it to the world if it is not there yet; calling it
// again changes nothing. Used for statics, triggers and controllers, while a body's solids live in
// the body's shape.
void PhysicsWorld::Impl::PlaceOwnObject(ColliderState& cs) {
    if (!cs.shape) return;
    if (!cs.object) {
        cs.info = {};
        cs.info.collider = &cs;
        cs.info.layers = 1u << cs.layer;
        cs.info.owner = cs.owner;
        cs.info.moving = cs.moving;
        if (cs.isController) {
            btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, cs.shape.get());
            auto rb = std::make_unique<btRigidBody>(ci);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps the controller from falling asleep: it is moved by setting its transform, not
            // by velocities that Bullet could watch.
            rb->setActivationState(DISABLE_DEACTIVATION);
            cs.info.kind = Kind::Controller;
            cs.object = std::move(rb);
            cs.pose = ControllerPose(*static_cast<CharacterController*>(cs.collider));
            cs.from = cs.to = cs.pose;
        } else {
            cs.object = std::make_unique<btCollisionObject>();
            cs.object->setCollisionShape(cs.shape.get());
            cs.info.kind = cs.trigger ? Kind::Trigger : Kind::Static;
            cs.info.body = cs.body;
            if (cs.trigger)
                cs.object->setCollisionFlags(cs.object->getCollisionFlags() |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                             btCollisionObject::CF_KINEMATIC_OBJECT);
            else
                cs.object->setCollisionFlags(cs.object->getCollisionFlags() |
                                             btCollisionObject::CF_STATIC_OBJECT);
            // A body's trigger is placed from its local pose, which must be current. Sync
            // therefore handles the bodies before it places objects.
            cs.pose = cs.body ? BodyFrame(*cs.body) * cs.local : ColliderPose(*cs.collider);
        }
        cs.object->setFriction(cs.collider->friction);
        cs.object->setRestitution(cs.collider->bounciness);
        // Points into the ColliderState itself, so that state must outlive the object or the
        // pointer must be cleared first, as the deferred removal does.
        cs.object->setUserPointer(&cs.info);
        cs.object->setWorldTransform(cs.pose);
        cs.object->setInterpolationWorldTransform(cs.pose);
    }
    if (!cs.inWorld) {
        // Group and mask of -1 have every bit set, so Bullet's own group and mask test turns no
        // pair away.
        if (auto* rb = btRigidBody::upcast(cs.object.get()))
            dynamics.addRigidBody(rb, -1, -1);
        else
            dynamics.addCollisionObject(cs.object.get(), -1, -1);
        // Resting statics do not wake sleeping bodies' pairs; triggers stay awake so they see them.
        if (cs.info.kind == Kind::Static) cs.object->forceActivationState(ISLAND_SLEEPING);
        cs.inWorld = true;
    }
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& bs) {
    if (bs.body && bs.inWorld) dynamics.removeRigidBody(bs.body.get());
    bs.inWorld = false;
}

// Builds the Bullet body anew from the component's fields and the solids that have shapes, then
// records what it was built from so that Sync can spot later changes.
void PhysicsWorld::Impl::RebuildBody(BodyState& bs) {
    Rigidbody& rb = *bs.rb;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    bool wasKinematic = bs.builtKinematic;
    // Read before the old body is destroyed, so that a rebuild in flight, after a change of mass
    // for example, does not stop it.
    if (bs.body && !wasKinematic) {
        linear = bs.body->getLinearVelocity();
        angular = bs.body->getAngularVelocity();
    }
    RemoveBodyFromWorld(bs);
    // The body goes before the compound it points to.
    bs.body.reset();
    bs.compound.reset();
    const bool kinematic = rb.isKinematic;
    // Bullet treats a mass of zero as immovable, so a dynamic body gets at least 1e-4.
    const float mass = kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btTransform frame = BodyFrame(bs);
    btTransform inverse = frame.inverse();

    std::vector<ColliderState*> parts;
    for (ColliderState* cs : bs.solids) {
        cs->childIndex = -1;
        if (cs->shape) parts.push_back(cs);
    }
    btCollisionShape* shape = nullptr;
    // A lone shape sitting exactly on the body frame is used directly, which saves the compound
    // around it. An offset or turned one needs the compound to hold its local pose.
    if (parts.size() == 1 && NearIdentity(inverse * ColliderPose(*parts[0]->collider))) {
        parts[0]->local = btTransform::getIdentity();
        parts[0]->childIndex = 0;
        shape = parts[0]->shape.get();
    } else if (parts.empty()) {
        if (!bs.empty) bs.empty = std::make_unique<btEmptyShape>();
        shape = bs.empty.get();
    } else {
        bs.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (ColliderState* cs : parts) {
            cs->local = inverse * ColliderPose(*cs->collider);
            // The index lets Sync update this one child when its collider moves within the body.
            cs->childIndex = bs.compound->getNumChildShapes();
            bs.compound->addChildShape(cs->local, cs->shape.get());
        }
        shape = bs.compound.get();
    }
    bs.children = parts;

    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        // Two fifths of mass times radius squared, with 0.25 as the squared radius: a mass of 10
        // gives 1 about each axis.
        if (parts.empty())
            inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);  // a ball of 0.5 m
        else
            shape->calculateLocalInertia(mass, inertia);
        // Written as a negated test so that NaN is caught as well as zero and negative values.
        // Bullet reads a zero inertia as an axis that cannot turn.
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 1e-6f)) inertia[i] = 1e-6f;
    }
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_startWorldTransform = frame;
    ci.m_linearDamping = 0;  // applied by us, with the usual engine's formula
    ci.m_angularDamping = 0;
    // A Bullet body has one friction and one restitution, so the first part's values stand for all
    // its solids.
    if (!parts.empty()) {
        ci.m_friction = parts[0]->collider->friction;
        ci.m_restitution = parts[0]->collider->bounciness;
    }
    bs.body = std::make_unique<btRigidBody>(ci);
    btRigidBody& body = *bs.body;
    // Without this flag, adding the body would overwrite its gravity with the world's. It is set
    // explicitly further down, from useGravity.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setSleepingThresholds(0.2f, 0.2f);
    if (kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
        rb.velocity = rb.angularVelocity = {};
    } else {
        if (wasKinematic || !bs.written) {
            linear = ToBt(rb.velocity);
            angular = ToBt(rb.angularVelocity);
        }
        body.setLinearVelocity(linear);
        body.setAngularVelocity(angular);
        int c = rb.constraints;
        // The linear factor works along world axes, while the rotation mask below is for the
        // body's own.
        body.setLinearFactor(
            btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
        bs.localAngularMask =
            btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1);
        // With all three axes frozen, a zero angular factor does the whole job, and SubStep skips
        // its correction.
        if ((c & FreezeRotation) == FreezeRotation) {
            body.setAngularFactor(0);
        } else if (c & FreezeRotation) {
            // Frozen axes are the body's own: no turning impulse can act about them. Bullet's gyroscopic
            // term divides by the inertia, so it goes too.
            body.setInvInertiaDiagLocal(body.getInvInertiaDiagLocal() * bs.localAngularMask);
            // Recomputes the world-space inverse inertia from the masked local one, so the frozen
            // axes take effect at once.
            body.updateInertiaTensor();
            body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        }
        if (rb.collisionDetectionMode != CollisionDetectionMode::Discrete && !parts.empty()) {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 ext = hi - lo;
            // Sweeping starts once a step's travel exceeds half the thinnest extent. For extents
            // 2, 1 and 0.2 the threshold is 0.1 and the swept sphere's radius 0.08. The floor of
            // 0.01 keeps flat shapes from getting zero, which would switch sweeping off.
            float smallest = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.4f);
        }
    }
    bs.info = {};
    bs.info.kind = Kind::Body;
    bs.info.body = &bs;
    bs.info.owner = &rb.object();
    bs.info.moving = true;
    bs.info.dynamic = !kinematic;
    // One bit for each layer in use: parts on layers 0 and 3 give 1 | 8 = 9. A body without solids
    // falls back to its own object's layer.
    for (ColliderState* cs : parts)
        bs.info.layers |= 1u << cs->layer;
    if (!bs.info.layers) bs.info.layers = 1u << rb.object().layer();
    body.setUserPointer(&bs.info);
    dynamics.addRigidBody(&body, -1, -1);
    body.setGravity(rb.useGravity ? ToBt(world.gravity()) : btVector3(0, 0, 0));
    bs.inWorld = true;
    bs.dirty = false;
    bs.builtMass = rb.mass;
    bs.builtKinematic = kinematic;
    bs.builtConstraints = rb.constraints;
    bs.builtCom = rb.centerOfMass;
    bs.builtMode = rb.collisionDetectionMode;
    const Transform& t = rb.transform();
    bs.writtenPosition = t.position();
    bs.writtenRotation = t.rotation();
    bs.writtenVelocity = rb.velocity;
    bs.writtenAngularVelocity = rb.angularVelocity;
    bs.written = true;
    bs.travelling = false;
    // The frame may have moved with the centre of mass, so poses stored relative to it are worked
    // out again. Wheels use the plain transform, as their centre is added separately in
    // ComputeSprungMasses.
    for (ColliderState* cs : bs.triggers)
        cs->local = inverse * ColliderPose(*cs->collider);
    for (ColliderState* cs : bs.wheels)
        cs->local =
            inverse * Pose(cs->collider->transform().position(), cs->collider->transform().rotation());
}

// Queues a collider for this Sync. The listed flag keeps it in the queue once however often it is
// touched, while the reasons add up as bits. FinishSync clears both.
void PhysicsWorld::Impl::Touch(ColliderState& cs, std::uint8_t what) {
    cs.touch |= what;
    if (cs.listed) return;
    cs.listed = true;
    touched.push_back(&cs);
}

// An object without a link has nothing to queue, but its children are still visited.
void PhysicsWorld::Impl::TouchSubtree(Object& root) {
    if (auto* link = static_cast<Link*>(root.transform().watch()))
        for (ColliderState* cs : link->colliders)
            Touch(*cs, kTouchOwner | kTouchFields);
    for (auto& child : root.children())
        TouchSubtree(*child);
}

void PhysicsWorld::Impl::TouchEverything() {
    for (auto& cs : colliders)
        Touch(*cs, kTouchOwner | kTouchFields);
}

// Tells Sync whether it may skip a body's colliders. A kinematic body rests if the last Sync saw
// no move, a dynamic one if Bullet has put it to sleep. A body still to be built or rebuilt does
// not count as resting.
bool PhysicsWorld::Impl::BodyResting(const BodyState& bs) const {
    if (!bs.body || !bs.inWorld || bs.dirty) return false;
    return bs.builtKinematic ? !bs.movedLastSync : !bs.body->isActive();
}

// The owner, layer and shape of a touched collider.
void PhysicsWorld::Impl::ReadFields(ColliderState& cs) {
    // Comes first because the layer and shape checks below depend on the body and trigger flag it
    // settles.
    ResolveOwner(cs);
    if (cs.isWheel) return;
    Collider& c = *cs.collider;
    int layer = c.object().layer();
    if (layer != cs.layer) {
        cs.layer = layer;
        // The layer bits are fixed when the object is created, so it is dropped here and
        // PlaceOwnObject makes a new one. A solid's bits are in its body, which is rebuilt
        // instead.
        RemoveOwnObject(cs);
        if (cs.body && !cs.trigger) cs.body->dirty = true;
    }
    Vec3 scale = c.transform().lossyScale();
    float key[8] = {};
    c.ShapeKey(key);
    bool forDynamic = cs.body && !cs.body->rb->isKinematic && !cs.trigger;
    // The keys are compared as bytes. A change from 0 to -0 costs a needless rebuild, while a NaN
    // with the same bits does not force one on every Sync.
    if (!cs.built || scale != cs.scale || forDynamic != cs.builtForDynamic ||
        std::memcmp(key, cs.key, sizeof key) != 0)
        BuildShape(cs, scale, forDynamic);
}

// Each object leaves the world before clear destroys it, since Bullet holds only raw pointers.
void PhysicsWorld::Impl::FlushDoomed() {
    for (Doomed& d : doomed) {
        if (auto* rb = btRigidBody::upcast(d.object.get()))
            dynamics.removeRigidBody(rb);
        else
            dynamics.removeCollisionObject(d.object.get());
    }
    doomed.clear();
}

void PhysicsWorld::Impl::FinishSync() {
    for (ColliderState* cs : touched) {
        cs->listed = false;
        cs->touch = 0;
    }
    touched.clear();
    graveyard.clear();
}

// Only what changed costs anything: colliders that joined, moved, changed parent or layer, and those of
// bodies in motion (whose fields the game edits as they go); every body's own fields.
void PhysicsWorld::Impl::Sync() {
    structureChanged = false;
    FlushDoomed();
    // Taking every object out of the world discards Bullet's stored pairs. All bodies are marked
    // for a rebuild and all colliders are queued, so the rest of this Sync puts everything back.
    if (refreshPairs) {
        refreshPairs = false;
        for (auto& bs : bodies)
            bs->dirty = true;
        for (auto& cs : colliders)
            RemoveOwnObject(*cs);
        TouchEverything();
    }
    world.engine().TakeChangedWatches(changed);
    for (TransformWatch* w : changed) {
        if (!w) continue;
        auto& link = *static_cast<Link*>(w);
        std::uint8_t what = kTouchFields | (link.changes & TransformWatch::Reparented ? kTouchOwner : 0);
        link.changes = 0;
        for (ColliderState* cs : link.colliders)
            Touch(*cs, what);
    }
    for (auto& bs : bodies) {
        if (BodyResting(*bs)) continue;
        for (ColliderState* cs : bs->solids)
            Touch(*cs, kTouchFields);
        for (ColliderState* cs : bs->triggers)
            Touch(*cs, kTouchFields);
        for (ColliderState* cs : bs->wheels)
            Touch(*cs, kTouchFields);
    }
    // Queued on each Sync, moved or not: from must be reset to the last pose, or SubStep would
    // repeat the previous step's travel.
    for (ColliderState* cs : controllers)
        Touch(*cs, kTouchFields);
    // Which body or controller each collider belongs to, and its shape. A collider that changes its
    // owner may touch no others, so the list does not grow here.
    for (ColliderState* cs : touched)
        if (!cs->removed) ReadFields(*cs);
    // Bodies: rebuild what changed, then pick up moved transforms and edited fields.
    for (auto& up : bodies) {
        BodyState& bs = *up;
        Rigidbody& rb = *bs.rb;
        // Compared with the values of the last build. These fields are baked into the Bullet body,
        // so a change in one of them calls for a new body.
        if (rb.isKinematic != bs.builtKinematic || rb.mass != bs.builtMass ||
            !(rb.centerOfMass == bs.builtCom) || rb.constraints != bs.builtConstraints ||
            rb.collisionDetectionMode != bs.builtMode)
            bs.dirty = true;
        if (bs.dirty || !bs.body) {
            RebuildBody(bs);
        } else if (bs.compound || !bs.triggers.empty() || !bs.wheels.empty()) {
            bool any = false;
            for (auto* list : {&bs.solids, &bs.triggers, &bs.wheels})
                for (ColliderState* cs : *list)
                    any = any || cs->listed;
            // The inverse frame is needed only if at least one attached collider was queued.
            if (any) {
                btTransform inverse = BodyFrame(bs).inverse();
                bool changed = false;
                for (ColliderState* cs : bs.solids) {
                    if (!cs->listed || !bs.compound || cs->childIndex < 0) continue;
                    btTransform local = inverse * ColliderPose(*cs->collider);
                    if (!(local == cs->local)) {
                        cs->local = local;
                        // Passing false puts off the compound's bounds, which are then
                        // recalculated once below however many children moved.
                        bs.compound->updateChildTransform(cs->childIndex, local, false);
                        changed = true;
                    }
                }
                if (changed) {
                    bs.compound->recalculateLocalAabb();
                    // A resting body's bounds are not refreshed by the step.
                    if (!bs.body->isActive()) dynamics.updateSingleAabb(bs.body.get());
                }
                for (ColliderState* cs : bs.triggers)
                    if (cs->listed) cs->local = inverse * ColliderPose(*cs->collider);
                for (ColliderState* cs : bs.wheels)
                    if (cs->listed)
                        cs->local = inverse * Pose(cs->collider->transform().position(),
                                                   cs->collider->transform().rotation());
            }
        }
        // After any rebuild, so that pending forces and impulses reach the new body and not the
        // one just destroyed.
        ApplyBodyFields(bs);
        if (rb.interpolation != RigidbodyInterpolation::None) NoteStepStart(bs);
        // The shares are worked out from the wheels' local poses, so those must be refreshed
        // first.
        if (!bs.wheels.empty()) ComputeSprungMasses(bs);
    }
    // Statics, triggers and controllers follow their transforms.
    for (ColliderState* csp : touched) {
        ColliderState& cs = *csp;
        // Solids are carried by their body and wheels have no object of their own, so only
        // statics, triggers and controllers go on from here.
        if (cs.removed || cs.isWheel || !cs.shape || (cs.body && !cs.trigger)) continue;
        PlaceOwnObject(cs);
        if (!cs.object) continue;
        if (cs.isController) {
            cs.from = cs.pose;
            cs.to = ControllerPose(*static_cast<CharacterController*>(cs.collider));
            // A move of 6 exceeds the limit of 5, so from becomes the target and every sub-step
            // places the controller there.
            if ((cs.to.getOrigin() - cs.from.getOrigin()).length() > kTeleportDistance) cs.from = cs.to;
            continue;
        }
        btTransform pose = cs.body ? BodyFrame(*cs.body) * cs.local : ColliderPose(*cs.collider);
        if (!(pose == cs.pose)) {
            cs.pose = pose;
            cs.object->setWorldTransform(pose);
            cs.object->setInterpolationWorldTransform(pose);
            // Statics are put to sleep when added, and the step does not refresh the bounds of
            // resting objects.
            dynamics.updateSingleAabb(cs.object.get());
        }
    }
    FinishSync();
}

// Hands the game's edits and requests to Bullet. A field counts as edited if it differs from the
// copy physics last wrote, so untouched values do not wake a sleeping body.
void PhysicsWorld::Impl::ApplyBodyFields(BodyState& bs) {
    Rigidbody& rb = *bs.rb;
    btRigidBody& body = *bs.body;
    Rigidbody::Pending& pending = rb.pending_;
    const Transform& t = rb.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    bool moved = !(p == bs.writtenPosition) || !(q == bs.writtenRotation);
    // A requested position or rotation replaces the one read from the transform, each
    // independently of the other.
    if (pending.hasMovePosition) p = pending.movePosition, moved = true;
    if (pending.hasMoveRotation) q = pending.moveRotation.Normalized(), moved = true;
    bs.movedLastSync = moved;
    if (moved) {
        btTransform target = Pose(p + q * rb.centerOfMass, q);
        if (bs.builtKinematic) {
            btTransform current = body.getWorldTransform();
            bool far = (target.getOrigin() - current.getOrigin()).length() > kTeleportDistance;
            // A near target is swept to by SubStep, starting from Bullet's current pose. A far one
            // starts at the target, so nothing in between is pushed.
            bs.from = far ? target : current;
            bs.to = target;
            if (far) {
                body.setWorldTransform(target);
                body.setInterpolationWorldTransform(target);
            }
            bs.travelling = true;  // the transform gets the target at the end of the step
        } else {
            body.setWorldTransform(target);
            body.setInterpolationWorldTransform(target);
            body.activate(true);
        }
    }
    if (!bs.builtKinematic) {
        // Edited velocities are set before the impulses below are applied, as setting them
        // afterwards would wipe out what the impulses added.
        if (!(rb.velocity == bs.writtenVelocity))
            body.setLinearVelocity(ToBt(rb.velocity)), body.activate(true);
        if (!(rb.angularVelocity == bs.writtenAngularVelocity))
            body.setAngularVelocity(ToBt(rb.angularVelocity)), body.activate(true);
        btVector3 impulse = ToBt(pending.impulse), angularImpulse = ToBt(pending.angularImpulse);
        if (!impulse.isZero()) body.applyCentralImpulse(impulse), body.activate(true);
        if (!angularImpulse.isZero()) body.applyTorqueImpulse(angularImpulse), body.activate(true);
        // Kept in the body state, not given to Bullet here, because SubStep has to apply them in
        // each sub-step.
        bs.force += ToBt(pending.force);
        bs.torque += ToBt(pending.torque);
        if (!bs.force.isZero() || !bs.torque.isZero()) body.activate(true);
        btVector3 g = rb.useGravity ? ToBt(world.gravity()) : btVector3(0, 0, 0);
        // Set only on a change, so that a body at rest is not woken on every Sync.
        if (!(body.getGravity() == g)) body.setGravity(g), body.activate(true);
        if (pending.wake) body.activate(true);
        // Comes after every activation above, so a sleep request wins over a wake request or an
        // impulse from the same Sync.
        if (pending.sleep) body.setActivationState(ISLAND_SLEEPING);
    }
    // The step refreshes the bounds of what is awake only: a body moved while it rests gets its own now.
    if (moved && !body.isActive()) dynamics.updateSingleAabb(&body);
    // WriteBack skips a body that was asleep here and still is at the end. One woken by a hit
    // during the step is active by then and gets written.
    bs.awakeAtStart = body.isActive() || !bs.written;
    // Each request acts once: without this, an impulse would be applied again on the next Sync.
    pending = {};
}

}  // namespace eng
