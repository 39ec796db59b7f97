#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsQueries.h"

namespace eng {

using namespace physics_detail;

int CharacterController::Move(Vec3 delta) {
    if (!slot_.world || !isActiveAndEnabled()) return CollidedNone;
    return slot_.world->MoveController(*this, delta);
}

bool CharacterController::SimpleMove(Vec3 speed) {
    float dt = time().deltaTime();
    fallSpeed_ = grounded_ ? 0.0f : fallSpeed_ + 9.81f * dt;
    Move(Vec3{speed.x, -fallSpeed_, speed.z} * dt);
    return grounded_;
}

int PhysicsWorld::MoveController(CharacterController& cc, Vec3 delta) {
    return impl_->MoveController(cc, delta);
}

namespace {

struct Sweeper {
    PhysicsWorld::Impl& impl;
    btConvexShape& shape;
    std::uint32_t mask;
    const Object* self;
    float skin;

    // Moves pos towards pos + motion, stopping skin short of the first surface. Returns whether it hit.
    bool Sweep(btVector3& pos, const btVector3& motion, btVector3& normal, float probeExtra = 0) {
        float length = motion.length();
        if (length < 1e-6f) return false;
        btVector3 dir = motion / length;
        btVector3 to = pos + dir * (length + skin + probeExtra);
        SweepFilter cb(impl, pos, to, mask, self);
        impl.dynamics.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), pos),
                                      btTransform(btQuaternion::getIdentity(), to), cb, 0.0f);
        if (!cb.hasHit()) {
            pos += motion;
            return false;
        }
        float reach = cb.m_closestHitFraction * (length + skin + probeExtra);
        float travel = std::clamp(reach - skin, 0.0f, length);
        pos += dir * travel;
        normal = cb.m_hitNormalWorld.normalized();
        // A hit only within the probe margin beyond the motion still counts as touching.
        return reach <= length + skin + probeExtra;
    }
};

}  // namespace

int PhysicsWorld::Impl::MoveController(CharacterController& cc, Vec3 delta) {
    if (structureChanged && !inStep) Sync();
    Transform& t = cc.transform();
    const Vec3 scale = t.lossyScale();
    const float radius = std::abs(cc.radius) * std::max(std::abs(scale.x), std::abs(scale.z));
    const float height = std::max(std::abs(cc.height * scale.y), 2 * radius);
    if (radius < 1e-4f) {  // no volume: nothing to collide with
        t.SetPosition(t.position() + delta);
        cc.grounded_ = false;
        cc.flags_ = CollidedNone;
        return CollidedNone;
    }
    if (delta.Length() < cc.minMoveDistance) return cc.flags_;
    btCapsuleShape shape(radius, height - 2 * radius);
    const float skin = std::clamp(cc.skinWidth, 0.001f, radius * 0.5f);
    Sweeper sweeper{*this, shape, world.CollisionMask(cc.object().layer()), &cc.object(), skin};
    const float cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * 0.017453293f);
    const Vec3 start = t.position();
    btVector3 pos = ToBt(start + Scale(cc.center, scale));
    const btVector3 origin = pos;
    int flags = CollidedNone;
    btVector3 n;

    // Up: the climb of the move plus room to step over low obstacles.
    const btVector3 horizontal(delta.x, 0, delta.z);
    const float rise = std::max(0.0f, delta.y);
    const float step = horizontal.length2() > 1e-12f ? std::max(0.0f, cc.stepOffset) : 0.0f;
    float stepTaken = 0;
    if (rise + step > 0) {
        btVector3 before = pos;
        if (sweeper.Sweep(pos, btVector3(0, rise + step, 0), n) && rise > 0) flags |= CollidedAbove;
        stepTaken = std::max(0.0f, (pos.y() - before.y()) - rise);
    }
    // Across: slide along what is in the way; walls too steep to walk are treated as upright.
    btVector3 remaining = horizontal;
    for (int i = 0; i < 4 && remaining.length2() > 1e-12f; ++i) {
        btVector3 before = pos;
        if (!sweeper.Sweep(pos, remaining, n)) break;
        btVector3 done = pos - before;
        btVector3 rest = remaining - done;
        if (n.y() <= cosSlope) {
            flags |= CollidedSides;
            n.setY(0);
            if (n.length2() < 1e-8f) break;
            n.normalize();
        }
        remaining = rest - n * rest.dot(n);
        if (remaining.dot(horizontal) <= 0) break;  // never slide back the way we came
    }
    // Down: the fall of the move plus the step taken; probe a little further to feel the ground. A move
    // that climbs (a jump) only comes back down its step: it left the ground, and must not be pulled back
    // onto it by the probe.
    const float fall = std::max(0.0f, -delta.y) + stepTaken;
    bool grounded = false;
    if (rise > 0) {
        if (stepTaken > 0) sweeper.Sweep(pos, btVector3(0, -stepTaken, 0), n);
    } else {
        btVector3 before = pos;
        if (sweeper.Sweep(pos, btVector3(0, -std::max(fall, 1e-5f), 0), n, skin)) {
            if (n.y() > cosSlope) {
                grounded = true;
                flags |= CollidedBelow;
            } else {
                // Too steep to stand on: slide down along it.
                flags |= CollidedSides;
                btVector3 rest = btVector3(0, -(fall - (before.y() - pos.y())), 0);
                btVector3 slide = rest - n * rest.dot(n);
                if (slide.length2() > 1e-10f && sweeper.Sweep(pos, slide, n, skin) && n.y() > cosSlope) {
                    grounded = true;
                    flags |= CollidedBelow;
                }
            }
        }
    }
    const btVector3 moved = pos - origin;
    t.SetPosition(start + FromBt(moved));
    float dt = world.engine().time().deltaTime();
    cc.velocity_ = dt > 0 ? FromBt(moved) / dt : Vec3{};
    cc.grounded_ = grounded;
    cc.flags_ = flags;
    return flags;
}

}  // namespace eng
