#pragma once
// A car built from engine objects for the car kit's tests, on a flat test ground.
#include <cmath>
#include <string>

#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {

// How a car is tuned, as the garage's ratings would set it.
struct CarTuning {
    const char* name;
    float topSpeedKmh, maxEngineTorque, brakeTorque, grip;
    CarDrive drive;
};

inline const CarTuning kTunings[] = {
    {"slow", 110, 220, 2000, 0.95f, CarDrive::RearWheels},
    {"middle", 170, 330, 2600, 1.0f, CarDrive::RearWheels},
    {"fast", 240, 480, 3400, 1.15f, CarDrive::AllWheels},
};

class CarTest : public EngineFixture {
  protected:
    void SetUp() override {
        world = &PhysicsWorld::Install(engine);
        RegisterCarKit();
    }

    Object* Box(const std::string& name, Vec3 position, Vec3 size, Vec3 euler = {}) {
        Object* o = engine.CreateObject(name);
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // A flat ground whose top is at y = 0.
    Object* Ground(float size = 2000) { return Box("Ground", {0, -0.5f, 0}, {size, 1, size}); }

    // A 1,200 kg car: a body box, four wheels on children, the library's car mesh on a child; the
    // origin rests about 0.1 m above the ground. It listens to nothing: the test drives its record.
    CarController* MakeCar(const CarTuning& tuning, Vec3 at = {0, 0.2f, 0}, float headingDeg = 0) {
        Object* car = engine.CreateObject(std::string("Car ") + tuning.name);
        car->transform().SetPosition(at);
        car->transform().SetEulerAngles({0, headingDeg, 0});
        auto* box = car->AddComponent<BoxCollider>();
        box->size = {1.8f, 0.6f, 4.0f};
        box->center = {0, 0.75f, 0};
        auto* rb = car->AddComponent<Rigidbody>();
        rb->mass = 1200;
        Object* body = car->CreateChild("Body");
        body->AddComponent<MeshFilter>()->mesh = "Car";
        body->AddComponent<MeshRenderer>();
        Ref<WheelCollider> wheels[4];
        const Vec3 places[4] = {
            {-0.8f, 0.6f, 1.35f}, {0.8f, 0.6f, 1.35f}, {-0.8f, 0.6f, -1.35f}, {0.8f, 0.6f, -1.35f}};
        for (int i = 0; i < 4; ++i) {
            Object* w = car->CreateChild("Wheel" + std::to_string(i));
            w->transform().SetLocalPosition(places[i]);
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = 0.35f;
            wc->suspensionDistance = 0.3f;
            wheels[i] = wc;
        }
        // Fields are set before the controller wakes, as a template would set them.
        engine.BeginBatch();
        auto* c = car->AddComponent<CarController>();
        c->wheelFrontLeft = wheels[0];
        c->wheelFrontRight = wheels[1];
        c->wheelRearLeft = wheels[2];
        c->wheelRearRight = wheels[3];
        c->topSpeedKmh = tuning.topSpeedKmh;
        c->maxEngineTorque = tuning.maxEngineTorque;
        c->brakeTorque = tuning.brakeTorque;
        c->grip = tuning.grip;
        c->drive = tuning.drive;
        c->listenToDevices = false;
        engine.EndBatch();
        return c;
    }

    static float Heading(const CarController& c) {
        Vec3 f = c.transform().forward();
        return std::atan2(f.x, f.z) * kRad2Deg;
    }
    static float Speed(const CarController& c) { return c.rigidbody()->velocity.Length(); }

    PhysicsWorld* world = nullptr;
};

}  // namespace eng::test
