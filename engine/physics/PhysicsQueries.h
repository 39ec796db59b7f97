/*
 * Declares the Bullet callbacks that choose what a ray or a convex sweep may hit and take in the
 * hits. Bullet asks needsCollision about a broadphase candidate first and passes hits on accepted
 * ones to addSingleResult. Both keep a reference to the world's Impl, so they must not outlive it.
 */
#pragma once
// Query callbacks shared by ray casts, wheels and character sweeps. Internal to engine/physics.
#include "engine/physics/PhysicsInternal.h"

namespace eng::physics_detail {

struct RayFilter : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& impl;
    std::uint32_t mask;
    bool hitTriggers;
    const Object* ignoreOwner;
    // Bullet's plain ray callback doesn't store the ray's ends, while the closest-convex callback
    // used by SweepFilter does.
    btVector3 m_rayFromWorld, m_rayToWorld;
    ColliderState* collider = nullptr;
    btVector3 normal{0, 1, 0};
    int triangle = -1;

    RayFilter(const PhysicsWorld::Impl& i, const btVector3& from, const btVector3& to, std::uint32_t mask,
              bool hitTriggers, const Object* ignoreOwner);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
};

struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld::Impl& impl;
    std::uint32_t mask;
    const Object* ignoreOwner;
    btVector3 direction;

    SweepFilter(const PhysicsWorld::Impl& i, const btVector3& from, const btVector3& to, std::uint32_t mask,
                const Object* ignoreOwner);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override;
};

}  // namespace eng::physics_detail
