// Ray casts and shape sweeps, filtered by layers, triggers and the caller's own colliders.
#include "engine/physics/PhysicsQueries.h"

#include <cmath>

namespace eng {

using namespace physics_detail;

RayFilter::RayFilter(const PhysicsWorld::Impl& i, const btVector3& from, const btVector3& to, std::uint32_t m,
                     bool triggers, const Object* ignore)
    : impl(i), mask(m), hitTriggers(triggers), ignoreOwner(ignore) {
    m_rayFromWorld = from;
    m_rayToWorld = to;
}

bool RayFilter::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    if (!info) return false;
    if (info->kind == Kind::Trigger && !hitTriggers) return false;
    if (ignoreOwner && info->owner == ignoreOwner) return false;
    return (info->layers & mask) != 0;
}

btScalar RayFilter::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = impl.ColliderAt(r.m_collisionObject, child);
    if (!cs || !(mask & (1u << cs->layer))) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = cs;
    triangle = r.m_collisionObject->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
                   ? child
                   : -1;
    normal = normalInWorld ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
}

SweepFilter::SweepFilter(const PhysicsWorld::Impl& i, const btVector3& from, const btVector3& to,
                         std::uint32_t m, const Object* ignore)
    : ClosestConvexResultCallback(from, to),
      impl(i),
      mask(m),
      ignoreOwner(ignore),
      direction((to - from).normalized()) {}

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
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    // Colliders made since the last step are found too.
    if (impl_->structureChanged && !impl_->inStep) impl_->Sync();
    Vec3 dir = direction / len;
    float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btVector3 from = physics_detail::ToBt(origin), to = physics_detail::ToBt(origin + dir * reach);
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                           ? queriesHitTriggers
                           : triggers == QueryTriggerInteraction::Collide;
    RayFilter cb(*impl_, from, to, static_cast<std::uint32_t>(layerMask), hitTriggers, nullptr);
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit = {};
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
