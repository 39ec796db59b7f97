#pragma once
// Bullet driven directly, the other side of the physics benchmarks: a world with the engine's gravity and
// solver iterations, bodies made with the engine's defaults (friction, sleep thresholds), and the
// ray-cast vehicle tuned like the wheel colliders it stands in for.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <utility>
#include <vector>

namespace bench {

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btActionInterface>> actions;

    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 10;
    }
    // The world's own teardown reads its objects' broadphase handles: they leave it while they live.
    ~RawWorld() {
        for (auto& a : actions)
            world.removeAction(a.get());
        for (auto& o : objects)
            if (auto* rb = btRigidBody::upcast(o.get()))
                world.removeRigidBody(rb);
            else
                world.removeCollisionObject(o.get());
    }
    RawWorld(const RawWorld&) = delete;
    RawWorld& operator=(const RawWorld&) = delete;

    // A shape kept for the world's life.
    template <typename Shape, typename... Args>
    Shape* MakeShape(Args&&... args) {
        auto shape = std::make_unique<Shape>(std::forward<Args>(args)...);
        Shape* raw = shape.get();
        shapes.push_back(std::move(shape));
        return raw;
    }

    // A body as the engine makes one: mass 0 is static.
    btRigidBody* AddBody(btCollisionShape* shape, const btTransform& pose, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = pose;
        ci.m_friction = 0.6f;  // the engine's default
        auto body = std::make_unique<btRigidBody>(ci);
        btRigidBody* raw = body.get();
        body->setSleepingThresholds(0.2f, 0.2f);
        world.addRigidBody(raw);
        objects.push_back(std::move(body));
        return raw;
    }

    // A ray-cast vehicle on `chassis`, in the engine's axes (x right, y up, z forward), kept awake.
    btRaycastVehicle* AddVehicle(btRigidBody* chassis, const btRaycastVehicle::btVehicleTuning& tuning) {
        if (!raycaster_) raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(&world);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        btRaycastVehicle* raw = vehicle.get();
        world.addAction(raw);
        actions.push_back(std::move(vehicle));
        return raw;
    }

  private:
    std::unique_ptr<btVehicleRaycaster> raycaster_;
};

// The tuning that matches the synthetic levels' car on plain wheel colliders (stiff springs, 30 cm of
// travel); with the chassis damped about as much as that car's drag of 0.3 a second.
inline btRaycastVehicle::btVehicleTuning WheelColliderTuning() {
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 35.0f;
    tuning.m_suspensionDamping = 4.4f;
    tuning.m_suspensionCompression = 2.3f;
    tuning.m_frictionSlip = 1.0f;
    tuning.m_maxSuspensionTravelCm = 30;
    return tuning;
}
inline void DampLikeWheelColliderCar(btRigidBody& chassis) {
    chassis.setDamping(0.26f, 0.05f);
}

}  // namespace bench
