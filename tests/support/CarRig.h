#pragma once
// The test car, for the car kit's tests and the vehicle benchmark: a 1,200 kg body box on four wheel
// colliders, driven by the car kit's controller and listening to no device (the caller drives its
// record). Its measures are named so that a car of raw Bullet can be built to match.
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/kits/CarController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace eng::test {

struct CarRig {
    static constexpr float kMass = 1200;
    static constexpr Vec3 kBodySize{1.8f, 0.6f, 4.0f}, kBodyCentre{0, 0.75f, 0};
    // Where the wheels' springs hang from: front left, front right, rear left, rear right.
    static constexpr Vec3 kWheelPlaces[4] = {
        {-0.8f, 0.6f, 1.35f}, {0.8f, 0.6f, 1.35f}, {-0.8f, 0.6f, -1.35f}, {0.8f, 0.6f, -1.35f}};
    static constexpr float kWheelRadius = 0.35f, kTravel = 0.3f;

    std::string name = "Car";
    Vec3 at{0, 0.2f, 0};  // the origin rests about 0.1 m above a ground at y = 0
    float headingDeg = 0;
    bool bodyMesh = true;  // the library's car mesh on a child "Body" (what dents)
    // Sets the controller's fields before it wakes, as a template would set them.
    std::function<void(CarController&)> setUp;

    CarController* Build(Engine& engine) const {
        Object* car = engine.CreateObject(name);
        car->transform().SetPosition(at);
        car->transform().SetEulerAngles({0, headingDeg, 0});
        auto* box = car->AddComponent<BoxCollider>();
        box->size = kBodySize;
        box->center = kBodyCentre;
        car->AddComponent<Rigidbody>()->mass = kMass;
        if (bodyMesh) {
            Object* body = car->CreateChild("Body");
            body->AddComponent<MeshFilter>()->mesh = "Car";
            body->AddComponent<MeshRenderer>();
        }
        Ref<WheelCollider> wheels[4];
        for (int i = 0; i < 4; ++i) {
            Object* w = car->CreateChild("Wheel" + std::to_string(i));
            w->transform().SetLocalPosition(kWheelPlaces[i]);
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = kWheelRadius;
            wc->suspensionDistance = kTravel;
            wheels[i] = wc;
        }
        engine.BeginBatch();
        auto* c = car->AddComponent<CarController>();
        c->wheelFrontLeft = wheels[0];
        c->wheelFrontRight = wheels[1];
        c->wheelRearLeft = wheels[2];
        c->wheelRearRight = wheels[3];
        c->listenToDevices = false;
        if (setUp) setUp(*c);
        engine.EndBatch();
        return c;
    }
};

}  // namespace eng::test
