/*
 * Sets up a physics world on the fixture's engine before each test and offers short builders for
 * boxes, a ground and bodies. The probe keeps the events its object hears in the order they
 * arrive, so a test can compare them with an expected list.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {

// Records the physics events its object hears, as "enter Tag", "exit Tag", "hit Tag".
struct EventProbe : Component {
    std::vector<std::string> events;
    // Overwritten by each collision, and left alone by triggers.
    Collision last;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.object().tag); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.object().tag); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("hit " + c.gameObject->tag);
        last = c;
    }
};

class PhysicsTest : public EngineFixture {
  public:
    void SetUp() override { world = &PhysicsWorld::Install(engine); }

    // Sets the collider's size and leaves the transform's scale as it is.
    Object* Box(std::string name, Vec3 position, Vec3 size, std::string tag = "Untagged") {
        Object* o = engine.CreateObject(std::move(name));
        o->tag = std::move(tag);
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    Object* Ground(float top = 0, Vec3 size = {100, 1, 100}) {
        // Places the centre half the thickness below top, so the upper face lies at top: with the
        // defaults the centre is at -0.5.
        return Box("Ground", {0, top - size.y / 2, 0}, size, "Ground");
    }
    Rigidbody* Body(Object* o, float mass = 1) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }

    PhysicsWorld* world = nullptr;
};

}  // namespace eng::test
