#pragma once
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace eng {

class Rigidbody;
class Collider;
class CharacterController;

// Every layer but "Ignore Raycast" (2).
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);
inline constexpr int kAllLayers = ~0;

// The engine's physics on Bullet. The frame loop calls PhysicsStep once a 0.02 s step; inside it the
// world picks up moved transforms and edited component fields, steps Bullet in equal sub-steps (wheel
// forces first in each), writes dynamic bodies back to their transforms, then delivers trigger
// and collision events.
class PhysicsWorld : public System {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Creates the world, registers it as the engine's service and system, and registers the physics
    // component types. Calling it again returns the world already there.
    static PhysicsWorld& Install(Engine& engine);
    static void RegisterComponents();

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 gravity);
    // Bullet steps per 0.02 s game step (3 gives 150 Hz).
    int subSteps() const { return subSteps_; }
    void SetSubSteps(int count);
    // Whether queries report triggers by default.
    bool queriesHitTriggers = true;

    // The collision matrix: applied to contacts, triggers, wheels, character sweeps and ray casts.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Bits of the layers that layer collides with.
    std::uint32_t CollisionMask(int layer) const;

    // The closest hit along the ray within maxDistance on the layers in layerMask.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                 int layerMask = kDefaultRaycastLayers) {
        return Raycast(origin, direction, maxDistance, layerMask, hit);
    }

    // Brings the world up to date with every transform and every component's fields now. Each step
    // does it first for what changed: colliders that joined, moved, changed parent or layer, those of
    // bodies in motion and of character controllers, and every rigid body's fields. A collider at rest
    // (static, or on a sleeping or unmoved body) reads its own fields when it joins, moves or changes
    // layer; after editing one in place, call this.
    void SyncTransforms();
    void PhysicsStep(float stepSeconds) override;
    // Removed colliders leave Bullet together, once the frame's destroys are through.
    void EndOfFrame() override;
    // Interpolating bodies show a pose between their last two steps' until the frame is drawn.
    void BeginDrawnPoses() override;
    void EndDrawnPoses() override;

    // Used by the components.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    // A collider being destroyed without being disabled first tells nobody it left.
    void RemoveCollider(Collider& collider, bool announceExits = true);
    int MoveController(CharacterController& controller, Vec3 delta);
    Engine& engine() const { return engine_; }

    btDiscreteDynamicsWorld& bullet();
    // The Bullet body of a rigid body, null before the first sync (for benchmarks and diagnostics).
    const btRigidBody* BulletBody(const Rigidbody& body) const;
    // How many bodies are awake, for diagnostics.
    int ActiveBodyCount() const;

    struct Impl;

  private:
    Engine& engine_;
    Vec3 gravity_{0, -9.81f, 0};
    int subSteps_ = 3;
    std::uint32_t layerMasks_[32];
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
