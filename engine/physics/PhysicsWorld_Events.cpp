// Trigger and collision events: gathered from Bullet's contacts at every sub-step, compared with the
// previous step, delivered after the step to the collider's object and to its body's object.
#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {

using namespace physics_detail;

namespace {

// Caps the contact records of one event; the impulse is still summed over the points past the
// eighth.
constexpr std::size_t kMaxContacts = 8;
// Resting contacts hover about the surface; closer than this counts as touching.
constexpr float kTouchDistance = 0.01f;

// Puts the lower address first, so a pair gives the same key whichever way round Bullet lists its
// objects. Sorting, searching and duplicate removal on the pair lists depend on that.
PairKey MakeKey(ColliderState* a, ColliderState* b, bool trigger) {
    return a < b ? PairKey{a, b, trigger} : PairKey{b, a, trigger};
}

// A kinematic body's velocity comes from its travel over the 0.02 s step: 0.1 m gives 5 m/s.
// Triggers and colliders without a body count as still.
Vec3 StepVelocity(const ColliderState* cs) {
    const BodyState* b = cs->body;
    if (!b || cs->trigger) return {};
    if (b->builtKinematic)
        return b->travelling ? FromBt(b->to.getOrigin() - b->from.getOrigin()) / 0.02f : Vec3{};
    return b->writtenVelocity;
}

}  // namespace

// Turns a Bullet object and child index into the collider hit. The index picks a child only on
// compound bodies; elsewhere it may be a triangle number, so the first child is taken. An index
// out of range also falls back to the first child. Null means no ObjectInfo or no children.
ColliderState* PhysicsWorld::Impl::ColliderAt(const btCollisionObject* object, int childIndex) const {
    auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    if (!info) return nullptr;
    if (info->kind != Kind::Body) return info->collider;
    const BodyState* bs = info->body;
    if (bs->children.empty()) return nullptr;
    if (bs->compound) {
        if (childIndex < 0 || childIndex >= static_cast<int>(bs->children.size())) return bs->children[0];
        return bs->children[static_cast<std::size_t>(childIndex)];
    }
    return bs->children[0];
}

// Runs in a sub-step and adds to what earlier sub-steps gathered: touching pairs go to current,
// details of new collisions to fresh. It must not change pairs, which still holds the previous
// step's result.
void PhysicsWorld::Impl::CollectContacts() {
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        // Resting pairs (both asleep or static) cannot change: DeliverEvents carries them over.
        if (!o0->isActive() && !o1->isActive()) continue;
        auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
        auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
        if (!i0 || !i1) continue;
        const bool trigger = i0->kind == Kind::Trigger || i1->kind == Kind::Trigger;
        // Without compound bodies every point of a manifold names the same two colliders.
        const bool single = !(i0->kind == Kind::Body && i0->body->compound) &&
                            !(i1->kind == Kind::Body && i1->body->compound);
        // Starts with null colliders, so it cannot match a real key. It drops only consecutive
        // repeats; DeliverEvents removes the others.
        PairKey last{nullptr, nullptr, trigger};
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            // A trigger needs real overlap, a collision may have a small gap: at 0.005 a collision
            // point counts and a trigger point does not.
            if (trigger ? pt.getDistance() >= 0 : pt.getDistance() > kTouchDistance) continue;
            ColliderState* c0 = ColliderAt(o0, pt.m_index0);
            ColliderState* c1 = ColliderAt(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            PairKey key = MakeKey(c0, c1, trigger);
            // Needs pairs sorted, as DeliverEvents leaves it.
            const bool known = std::binary_search(pairs.begin(), pairs.end(), key);
            if (!(key == last)) current.push_back(key);
            last = key;
            // Triggers and collisions carried over from the last step need no contact details,
            // just their key. On a compound body the loop goes on, since a later point may belong
            // to another child.
            if (trigger || known) {
                if (single) break;
                continue;
            }
            // A collision first seen now: keep what it looked like from c0's side.
            PendingEvent* ev = nullptr;
            // The index stored is the place the push_back below will fill. If the key was already
            // there, the existing event is continued instead.
            auto [slot, added] = freshIndex.try_emplace(key, fresh.size());
            if (!added) ev = &fresh[slot->second];
            if (!ev) {
                fresh.push_back({PendingEvent::CollisionEnter,
                                 Ref<Collider>(c0->collider),
                                 Ref<Collider>(c1->collider),
                                 {},
                                 {},
                                 {}});
                // This pointer holds until fresh grows again, so it must not be kept beyond this
                // point's pass.
                ev = &fresh.back();
                ev->key = key;
                // Velocities as the step began, before anything met.
                ev->relativeVelocity = StepVelocity(c1) - StepVelocity(c0);
            } else if (ev->sawSubStep != subStepIndex) {
                continue;  // its contacts are those of the sub-step where it began
            }
            ev->sawSubStep = subStepIndex;
            // The event's a side was fixed by its first point. Another manifold may list the same
            // pair the other way round, so the normal is turned to keep pointing towards a, and
            // the impulses add up with one sign.
            bool flipped = ev->a.get() != c0->collider;
            btVector3 normal = pt.m_normalWorldOnB * (flipped ? -1.0f : 1.0f);
            ev->impulse += FromBt(normal * pt.getAppliedImpulse());
            if (ev->contacts.size() < kMaxContacts)
                ev->contacts.push_back({FromBt(pt.getPositionWorldOnB()), FromBt(normal), pt.getDistance(),
                                        ev->a.get(), ev->b.get()});
        }
    }
}

// Takes a collider out of pairs, current and fresh, so that no raw pointer to it stays behind.
// Exits are made from pairs alone: a trigger pair found only in current has not had its enter
// delivered. Collisions that end send no event.
void PhysicsWorld::Impl::ForgetPairs(ColliderState& cs) {
    // Most colliders touch nothing: no search for them.
    if (!cs.paired && current.empty() && fresh.empty()) return;
    // It leaves the triggers it was in. Both sides hear of it while the leaving collider still exists.
    for (const PairKey& k : pairs)
        if ((k.a == &cs || k.b == &cs) && k.trigger)
            leaving.push_back({PendingEvent::TriggerExit,
                               Ref<Collider>(k.a->collider),
                               Ref<Collider>(k.b->collider),
                               {},
                               {},
                               {}});
    // erase_if keeps the order of what remains, so pairs stays sorted for the binary searches.
    std::erase_if(pairs, [&cs](const PairKey& k) { return k.a == &cs || k.b == &cs; });
    std::erase_if(current, [&cs](const PairKey& k) { return k.a == &cs || k.b == &cs; });
    std::size_t before = fresh.size();
    std::erase_if(
        fresh, [&cs](const PendingEvent& e) { return e.a.get() == cs.collider || e.b.get() == cs.collider; });
    // freshIndex stores positions, and erasing shifts them: with entry 0 gone, entry 1 becomes 0.
    // The map is rebuilt to match.
    if (fresh.size() != before) {
        freshIndex.clear();
        for (std::size_t i = 0; i < fresh.size(); ++i)
            freshIndex[fresh[i].key] = i;
    }
    cs.paired = false;
}

namespace {

// Calls every enabled component on the collider's object and on its body's object.
template <class F>
void SendTo(Engine& engine, Collider& c, F&& call) {
    // The body's object is added only when it differs from the collider's own, so that a component
    // does not hear the same event twice.
    Object* targets[2] = {&c.object(), nullptr};
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->object() != targets[0]) targets[1] = &rb->object();
    for (Object* o : targets) {
        if (!o) continue;
        const auto& comps = o->components();
        // Goes by index and reads the size again on each pass, because a handler may add
        // components to this object while the loop runs.
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            // Tested just before each call, since an earlier handler may have disabled the
            // component, deactivated the object or asked for its destruction.
            if (!comp->enabled() || !o->activeInHierarchy() || o->destroyRequested()) continue;
            // A standard exception from one handler is logged and the remaining components still
            // get the event.
            try {
                call(*comp);
            } catch (const std::exception& e) {
                engine.log().Exception(e.what(), "physics event");
            }
        }
    }
}

// Events are stored from a's side. If a falls at -5 onto a static b, the relative velocity is 0 -
// (-5) = +5 for a and -5 for b. Impulse, normals and the two contact colliders are turned round
// likewise, on a copy.
Collision Seen(Collider& other, const PendingEvent& e, bool fromA) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = &other.object();
    c.transform = &other.transform();
    c.relativeVelocity = fromA ? e.relativeVelocity : -e.relativeVelocity;
    c.impulse = fromA ? e.impulse : -e.impulse;
    c.contacts = e.contacts;
    if (!fromA)
        for (auto& p : c.contacts) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
    return c;
}

}  // namespace

// A solid collider on a body rests when the body sleeps; a trigger or a collider without a body is
// judged by its own Bullet object. With no Bullet object yet, it is not resting.
bool PhysicsWorld::Impl::Resting(const ColliderState& cs) const {
    if (cs.body && !cs.trigger) return cs.body->body && !cs.body->body->isActive();
    return cs.object && !cs.object->isActive();
}

// Compares this step's pairs with the last step's and sends the differences: queued events first,
// then trigger enters, trigger exits and new collisions.
void PhysicsWorld::Impl::DeliverEvents() {
    // A pair touching through three sub-steps can stand here three times. The sort also serves the
    // merge and searches below.
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    // Pairs at rest were not gathered again; they still touch.
    const std::size_t gathered = current.size();
    // Makes up for the pairs CollectContacts skips. Without it, falling asleep inside a trigger
    // would send an exit. The pairs are appended in sorted order, as the merge requires.
    for (const PairKey& k : pairs)
        if (Resting(*k.a) && Resting(*k.b)) current.push_back(k);
    std::inplace_merge(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(gathered),
                       current.end());
    // A pair gathered in an early sub-step that fell asleep before the last is in both halves.
    current.erase(std::unique(current.begin(), current.end()), current.end());
    std::vector<PendingEvent> events = std::move(queued);
    queued.clear();
    for (const PairKey& k : current)
        if (k.trigger && !std::binary_search(pairs.begin(), pairs.end(), k))
            events.push_back({PendingEvent::TriggerEnter,
                              Ref<Collider>(k.a->collider),
                              Ref<Collider>(k.b->collider),
                              {},
                              {},
                              {}});
    for (const PairKey& k : pairs)
        if (k.trigger && !std::binary_search(current.begin(), current.end(), k))
            events.push_back({PendingEvent::TriggerExit,
                              Ref<Collider>(k.a->collider),
                              Ref<Collider>(k.b->collider),
                              {},
                              {},
                              {}});
    for (auto& f : fresh)
        events.push_back(std::move(f));
    fresh.clear();
    freshIndex.clear();
    // Clears the old flags before setting the new ones, so a collider in both lists ends up true.
    for (const PairKey& k : pairs)
        k.a->paired = k.b->paired = false;
    for (const PairKey& k : current)
        k.a->paired = k.b->paired = true;
    // The lists are settled before Dispatch, so a handler that removes a collider works on
    // finished state and not on one being compared.
    pairs.swap(current);
    current.clear();
    Dispatch(events);
}

// Tells side a, then side b. Both references are read again for each side, so if a's handlers
// leave one of them null, b's turn is skipped.
void PhysicsWorld::Impl::Dispatch(const std::vector<PendingEvent>& events) {
    Engine& engine = world.engine();
    for (const PendingEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a.get() : e.b.get();
            Collider* other = side == 0 ? e.b.get() : e.a.get();
            if (!self || !other) continue;
            switch (e.type) {
                case PendingEvent::TriggerEnter:
                    SendTo(engine, *self, [other](Component& c) { c.OnTriggerEnter(*other); });
                    break;
                case PendingEvent::TriggerExit:
                    SendTo(engine, *self, [other](Component& c) { c.OnTriggerExit(*other); });
                    break;
                case PendingEvent::CollisionEnter: {
                    Collision seen = Seen(*other, e, side == 0);
                    SendTo(engine, *self, [&seen](Component& c) { c.OnCollisionEnter(seen); });
                    break;
                }
            }
        }
    }
}

}  // namespace eng
