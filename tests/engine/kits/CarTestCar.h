#pragma once
// The car kit's test fixture: a flat test ground and the test car (tests/support/CarRig.h) in the tunings
// the garage would give it.
#include <cmath>
#include <string>

#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/CarRig.h"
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

    // The test car (tests/support/CarRig.h) with the tuning's fields.
    CarController* MakeCar(const CarTuning& tuning, Vec3 at = {0, 0.2f, 0}, float headingDeg = 0) {
        CarRig rig;
        rig.name = std::string("Car ") + tuning.name;
        rig.at = at;
        rig.headingDeg = headingDeg;
        rig.setUp = [&tuning](CarController& c) {
            c.topSpeedKmh = tuning.topSpeedKmh;
            c.maxEngineTorque = tuning.maxEngineTorque;
            c.brakeTorque = tuning.brakeTorque;
            c.grip = tuning.grip;
            c.drive = tuning.drive;
        };
        return rig.Build(engine);
    }

    static float Heading(const CarController& c) {
        Vec3 f = c.transform().forward();
        return std::atan2(f.x, f.z) * kRad2Deg;
    }
    static float Speed(const CarController& c) { return c.rigidbody()->velocity.Length(); }

    PhysicsWorld* world = nullptr;
};

}  // namespace eng::test
