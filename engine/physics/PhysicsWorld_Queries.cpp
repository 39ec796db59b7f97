// Ray casts and shape sweeps, filtered by layers, triggers and the caller's own colliders.
#include "engine/physics/PhysicsQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace eng {

using namespace physics_detail;

// Keeps the ray's ends because needsCollision casts boxes itself and Bullet does not pass the ray
// to it.
RayFilter::RayFilter(const PhysicsWorld::Impl& i, const btVector3& from, const btVector3& to, std::uint32_t m,
                     bool triggers, const Object* ignore)
    : impl(i), mask(m), hitTriggers(triggers), ignoreOwner(ignore) {
    m_rayFromWorld = from;
    m_rayToWorld = to;
    // Bullet's default ray against a convex shape is approximate (centimetres out on a box 400 m wide).
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

namespace {

// Where a ray first enters an oriented box, as a fraction of from → to (false when it misses or starts
// inside). Exact at any size, unlike Bullet's iterative ray against a convex shape, which misses outright
// on boxes a kilometre wide.
bool RayIntoBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
                btScalar& fraction, btVector3& normal) {
    // Works in the box's own space, where its faces lie square to the axes. The pose does not
    // scale, so the fraction found here holds in the world too.
    const btTransform inverse = pose.inverse();
    const btVector3 a = inverse * from, d = inverse * to - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this pair of faces misses if it runs outside them; otherwise they set
        // no limit. This also avoids dividing by nearly zero.
        if (std::abs(d[k]) < 1e-12f) {
            if (a[k] < -half[k] || a[k] > half[k]) return false;
            continue;
        }
        // With half 1, start -3 and travel 4, the ray enters at (-1+3)/4 = 0.5 and leaves at
        // (1+3)/4 = 1, through the -1 face. Travelling the other way the two swap, and the face is
        // +1.
        btScalar t0 = (-half[k] - a[k]) / d[k], t1 = (half[k] - a[k]) / d[k];
        btScalar s = -1;
        if (t0 > t1) std::swap(t0, t1), s = 1;
        if (t0 > enter) enter = t0, axis = k, side = s;
        leave = std::min(leave, t1);
        // Also rejects boxes beyond the ray's end, where enter exceeds 1, and boxes behind its
        // start, where leave is below 0.
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // it starts inside
    btVector3 n(0, 0, 0);
    n[axis] = side;
    fraction = enter;
    normal = pose.getBasis() * n;
    return true;
}

}  // namespace

// Filters objects before the precise test, and does the whole test for plain boxes. Box hits are
// therefore recorded from here, and the closest fraction may shrink while Bullet is still
// filtering.
bool RayFilter::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    if (!info) return false;
    if (info->kind == Kind::Trigger && !hitTriggers) return false;
    if (ignoreOwner && info->owner == ignoreOwner) return false;
    if ((info->layers & mask) == 0) return false;
    // Boxes (the grounds and walls of a level) are cast here exactly; Bullet casts the rest.
    if (o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btScalar fraction;
        btVector3 n;
        if (RayIntoBox(*static_cast<const btBoxShape*>(o->getCollisionShape()), o->getWorldTransform(),
                       m_rayFromWorld, m_rayToWorld, fraction, n) &&
            fraction < m_closestHitFraction) {
            btCollisionWorld::LocalRayResult r(o, nullptr, n, fraction);
            // Bullet declares this method const, but recording a hit changes the callback.
            const_cast<RayFilter*>(this)->addSingleResult(r, true);
        }
        // False for a hit as for a miss, so that Bullet does not cast the box again.
        return false;
    }
    return true;
}

// Keeps the nearest hit. A rejected hit returns the fraction unchanged, so the ray still reaches
// what lies behind it. The layer is tested again here for the very collider hit, since
// needsCollision judged the object as a whole.
btScalar RayFilter::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = impl.ColliderAt(r.m_collisionObject, child);
    if (!cs || !(mask & (1u << cs->layer))) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = cs;
    // The index is a triangle number only when the object itself is a triangle mesh; on a compound
    // body it names the child.
    triangle = r.m_collisionObject->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
                   ? child
                   : -1;
    normal = normalInWorld ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
}

// The direction is made a unit vector, so from and to must differ.
SweepFilter::SweepFilter(const PhysicsWorld::Impl& i, const btVector3& from, const btVector3& to,
                         std::uint32_t m, const Object* ignore)
    : ClosestConvexResultCallback(from, to),
      impl(i),
      mask(m),
      ignoreOwner(ignore),
      direction((to - from).normalized()) {}

// Triggers never block a sweep, whatever the mask.
bool SweepFilter::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    if (!info || info->kind == Kind::Trigger) return false;
    if (ignoreOwner && info->owner == ignoreOwner) return false;
    return (info->layers & mask) != 0;
}

btScalar SweepFilter::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) {
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Touching a surface we move away from does not stop us.
    if (n.dot(direction) > -1e-4f) return 1;
    if (ColliderState* cs = impl.ColliderAt(r.m_hitCollisionObject,
                                            r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        !cs || !(mask & (1u << cs->layer)))
        return 1;
    return ClosestConvexResultCallback::addSingleResult(r, true);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                           QueryTriggerInteraction triggers) {
    float len = direction.Length();
    // Written as negated comparisons so that NaN is refused too. On every false return hit is left
    // untouched.
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    // Colliders made since the last step are found too.
    if (impl_->structureChanged && !impl_->inStep) impl_->Sync();
    Vec3 dir = direction / len;
    // Bullet needs a finite end point, so the default infinite distance becomes 1e6.
    float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btVector3 from = physics_detail::ToBt(origin), to = physics_detail::ToBt(origin + dir * reach);
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                           ? queriesHitTriggers
                           : triggers == QueryTriggerInteraction::Collide;
    RayFilter cb(*impl_, from, to, static_cast<std::uint32_t>(layerMask), hitTriggers, nullptr);
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit = {};
    // The fraction is of reach, not of the caller's direction vector: 0.25 of a 40 m ray is 10 m.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = physics_detail::FromBt(cb.normal.normalized());
    hit.collider = cb.collider->collider;
    hit.rigidbody = cb.collider->body ? cb.collider->body->rb : nullptr;
    hit.transform = &hit.collider->transform();
    hit.triangleIndex = cb.triangle;
    return true;
}

}  // namespace eng
