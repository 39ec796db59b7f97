#pragma once
// Bullet on its own beside the engine, for the physics benchmarks: a twin of every object of the engine's
// Bullet world (the same shapes, poses, masses and flags), stepped directly. Before each step the twin
// takes the engine's state: kinematic objects the poses the engine gave them, dynamic bodies their poses,
// velocities and sleep, so both step the same scene; a body on wheel colliders becomes Bullet's ray-cast
// vehicle with the same wheels and inputs. And a system that notes the time when the frame's physics step
// reaches it.
#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench/RawBullet.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace bench {

using namespace eng;

// Bullet on its own, holding a copy of every object of the engine's Bullet world.
class Twin {
  public:
    // `subSteps`: Bullet steps per 0.02 s game step, as the engine's world takes them.
    explicit Twin(btDiscreteDynamicsWorld& source, int subSteps = 3) : source_(source), subSteps_(subSteps) {
        world_.setGravity(source.getGravity());
        world_.getSolverInfo().m_numIterations = source.getSolverInfo().m_numIterations;
        world_.setForceUpdateAllAabbs(source.getForceUpdateAllAabbs());
        world_.getDispatchInfo().m_deterministicOverlappingPairs =
            source.getDispatchInfo().m_deterministicOverlappingPairs;
    }
    ~Twin() {
        for (auto& v : vehicles_)
            world_.removeAction(v.vehicle.get());
        for (auto& [src, copy] : copies_)
            Remove(copy);
    }

    // Untimed: copies objects that appeared, drops those that went, takes the kinematic poses and the
    // wheels' inputs of the engine's last step.
    void Follow(Engine& engine, PhysicsWorld& physics) {
        ++generation_;
        const auto& array = source_.getCollisionObjectArray();
        for (int i = 0; i < array.size(); ++i) {
            const btCollisionObject* o = array[i];
            Copy& c = copies_[o];
            // A rebuilt object may come back at the same address: its shape and flags tell.
            if (c.object && (c.object->getCollisionShape() != o->getCollisionShape() ||
                             c.object->getCollisionFlags() != o->getCollisionFlags())) {
                Remove(c);
                c = Copy{};
            }
            if (!c.object) Create(*o, c);
            c.generation = generation_;
            if (c.follows) {
                c.from = c.object->getWorldTransform();
                c.to = o->getWorldTransform();
            } else if (o->isStaticObject() && !(o->getWorldTransform() == c.to)) {
                // Only these are touched in the timed step: a walk over every object there would be
                // raw Bullet's cost that Bullet itself does not have.
                c.from = c.to = o->getWorldTransform();
                if (!c.moved) moved_.push_back(&c);
                c.moved = true;
            } else if (const btRigidBody* rb = btRigidBody::upcast(o);
                       rb && !o->isStaticOrKinematicObject()) {
                // Each step starts where the engine's did, so that both simulate the same contacts
                // rather than two paths that drift apart on a real course.
                auto* copy = btRigidBody::upcast(c.object.get());
                copy->setWorldTransform(rb->getWorldTransform());
                copy->setInterpolationWorldTransform(rb->getWorldTransform());
                copy->setLinearVelocity(rb->getLinearVelocity());
                copy->setAngularVelocity(rb->getAngularVelocity());
                if (copy->getActivationState() != DISABLE_DEACTIVATION)
                    copy->forceActivationState(rb->getActivationState());
            }
        }
        for (auto it = copies_.begin(); it != copies_.end();) {
            if (it->second.generation == generation_) {
                ++it;
                continue;
            }
            Remove(it->second);
            it = copies_.erase(it);
        }
        FollowVehicles(engine, physics);
    }

    // Timed: one game step of sub-steps, kinematic objects moved along their way as the engine does.
    void Step() {
        for (Copy* c : moved_) {
            c->object->setWorldTransform(c->to);
            world_.updateSingleAabb(c->object.get());
            c->moved = false;
        }
        moved_.clear();
        const float h = Time::kFixedDeltaTime / static_cast<float>(subSteps_);
        for (int s = 0; s < subSteps_; ++s) {
            float t = static_cast<float>(s + 1) / static_cast<float>(subSteps_);
            for (Copy* c : following_)
                if (!(c->from == c->to))
                    c->object->setWorldTransform(
                        btTransform(c->from.getRotation().slerp(c->to.getRotation(), t),
                                    c->from.getOrigin().lerp(c->to.getOrigin(), t)));
            world_.stepSimulation(h, 0, h);
        }
    }

    // What the twin holds: every object of the engine's world, and a vehicle for each body on wheels.
    std::size_t objectCount() const { return copies_.size(); }
    std::size_t vehicleCount() const { return vehicles_.size(); }

  private:
    struct Copy {
        std::unique_ptr<btCollisionObject> object;
        bool follows = false;  // kinematic: takes the engine's poses
        bool moved = false;    // a static the engine moved, in moved_ until the next step
        btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
        unsigned generation = 0;
    };
    struct Vehicle {
        const btCollisionObject* chassis;
        btRigidBody* copy;
        std::unique_ptr<btRaycastVehicle> vehicle;
        std::vector<const WheelCollider*> wheels;
    };

    void Create(const btCollisionObject& o, Copy& c) {
        if (const btRigidBody* rb = btRigidBody::upcast(&o)) {
            float mass = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
            btVector3 inv = rb->getInvInertiaDiagLocal(), inertia(0, 0, 0);
            for (int i = 0; i < 3; ++i)
                inertia[i] = inv[i] > 0 ? 1.0f / inv[i] : 0.0f;
            btRigidBody::btRigidBodyConstructionInfo ci(
                mass, nullptr, const_cast<btCollisionShape*>(rb->getCollisionShape()), inertia);
            ci.m_startWorldTransform = rb->getWorldTransform();
            ci.m_friction = rb->getFriction();
            ci.m_restitution = rb->getRestitution();
            auto copy = std::make_unique<btRigidBody>(ci);
            copy->setCollisionFlags(rb->getCollisionFlags());
            copy->setFlags(rb->getFlags());
            copy->setLinearFactor(rb->getLinearFactor());
            copy->setAngularFactor(rb->getAngularFactor());
            copy->setLinearVelocity(rb->getLinearVelocity());
            copy->setAngularVelocity(rb->getAngularVelocity());
            copy->setSleepingThresholds(rb->getLinearSleepingThreshold(), rb->getAngularSleepingThreshold());
            copy->setCcdMotionThreshold(rb->getCcdMotionThreshold());
            copy->setCcdSweptSphereRadius(rb->getCcdSweptSphereRadius());
            world_.addRigidBody(copy.get());  // Bullet's own filter groups
            copy->setGravity(rb->getGravity());
            copy->forceActivationState(rb->getActivationState());
            c.object = std::move(copy);
        } else {
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(const_cast<btCollisionShape*>(o.getCollisionShape()));
            copy->setWorldTransform(o.getWorldTransform());
            copy->setCollisionFlags(o.getCollisionFlags());
            copy->setFriction(o.getFriction());
            copy->setRestitution(o.getRestitution());
            bool fixed = o.isStaticOrKinematicObject();
            int group = fixed ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
            int mask = fixed ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                             : btBroadphaseProxy::AllFilter;
            world_.addCollisionObject(copy.get(), group, mask);
            // Bullet's own way with a fixed object (its addRigidBody does the same to a static body): asleep,
            // so its bounds are never refreshed; the one that is moved gets them refreshed in Step.
            copy->forceActivationState(o.isStaticObject() && !o.isKinematicObject() ? ISLAND_SLEEPING
                                                                                    : o.getActivationState());
            c.object = std::move(copy);
        }
        c.follows = o.isKinematicObject();
        c.from = c.to = o.getWorldTransform();
        if (c.follows) following_.push_back(&c);
    }

    void Remove(Copy& c) {
        std::erase(following_, &c);
        std::erase(moved_, &c);
        for (auto it = vehicles_.begin(); it != vehicles_.end();)
            if (it->copy == c.object.get()) {
                world_.removeAction(it->vehicle.get());
                it = vehicles_.erase(it);
            } else {
                ++it;
            }
        if (auto* rb = btRigidBody::upcast(c.object.get()))
            world_.removeRigidBody(rb);
        else
            world_.removeCollisionObject(c.object.get());
    }

    void FollowVehicles(Engine& engine, PhysicsWorld& physics) {
        for (Rigidbody* rb : engine.FindObjectsOfType<Rigidbody>()) {
            auto wheels = rb->object().GetComponentsInChildren<WheelCollider>();
            const btRigidBody* chassis = physics.BulletBody(*rb);
            if (wheels.empty() || !chassis || !copies_.count(chassis)) continue;
            Vehicle* v = nullptr;
            for (auto& existing : vehicles_)
                if (existing.chassis == chassis) v = &existing;
            if (!v) v = &AddVehicle(*chassis, wheels);
            for (std::size_t i = 0; i < v->wheels.size(); ++i) {
                const WheelCollider& w = *v->wheels[i];
                int n = static_cast<int>(i);
                v->vehicle->applyEngineForce(w.motorTorque / std::max(0.01f, w.radius), n);
                v->vehicle->setBrake(w.brakeTorque / std::max(0.01f, w.radius), n);
                v->vehicle->setSteeringValue(-w.steerAngle * 0.017453293f, n);
            }
        }
    }

    Vehicle& AddVehicle(const btRigidBody& chassis, const std::vector<WheelCollider*>& wheels) {
        auto* copy = btRigidBody::upcast(copies_[&chassis].object.get());
        DampLikeWheelColliderCar(*copy);
        const btRaycastVehicle::btVehicleTuning tuning = WheelColliderTuning();
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, copy, &raycaster_);
        copy->setActivationState(DISABLE_DEACTIVATION);
        vehicle->setCoordinateSystem(0, 1, 2);
        btTransform toChassis = chassis.getWorldTransform().inverse();
        std::vector<const WheelCollider*> list;
        for (const WheelCollider* w : wheels) {
            const Transform& t = w->transform();
            Vec3 top = t.TransformPoint(w->center);
            btVector3 at = toChassis * btVector3(top.x, top.y, top.z);
            vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), w->suspensionDistance, w->radius,
                              tuning, at.z() > 0);
            list.push_back(w);
        }
        world_.addAction(vehicle.get());
        vehicles_.push_back({&chassis, copy, std::move(vehicle), std::move(list)});
        return vehicles_.back();
    }

    btDiscreteDynamicsWorld& source_;
    int subSteps_;
    RawWorld raw_;
    btDiscreteDynamicsWorld& world_ = raw_.world;
    btDefaultVehicleRaycaster raycaster_{&world_};
    // Node-based: a copy stays where it is while others come and go.
    std::unordered_map<const btCollisionObject*, Copy> copies_;
    std::vector<Copy*> following_, moved_;
    std::vector<Vehicle> vehicles_;
    unsigned generation_ = 0;
};

using Clock = std::chrono::steady_clock;

// Notes the time when the frame's physics step reaches it: one before the world, one after.
struct StepMark : System {
    Clock::time_point at;
    void PhysicsStep(float) override { at = Clock::now(); }
};

}  // namespace bench
