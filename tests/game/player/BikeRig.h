/*
 * Gives a test a rideable AIControl bike that needs no template file. The suite registers the
 * component types first, each test then installs its own physics world, and the test calls
 * Ground() and Bike() as it needs them. Bike() assembles the whole object tree inside one engine
 * batch and leaves pointers to its parts in the fixture. Hover(), Front() and Rear() work through
 * those pointers, so they must come after Bike().
 */
#pragma once
// A motorbike built in code the way the templates build one (a body on a low centre of mass, axles
// carrying the visible wheels, the six sounds, two boost flames, a brake light), on a flat ground.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "game/level/CheckBike.h"
#include "game/player/AIControl.h"
#include "tests/support/EngineFixture.h"

namespace biketest {

class BikeRig : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a value already set in the environment; otherwise OpenAL Soft
        // gets its null driver, so the tests need no sound device.
        setenv("ALSOFT_DRIVERS", "null", 0);
        eng::RunRegistrations();
        eng::PhysicsWorld::RegisterComponents();
        eng::RegisterAudioTypes();
        eng::RegisterRenderTypes();
    }
    void SetUp() override { world = &eng::PhysicsWorld::Install(engine); }

    eng::Object* Ground(const std::string& tag = "street") {
        eng::Object* g = engine.CreateObject("Ground");
        g->tag = tag;
        // The slab is 1 thick and centred at -0.5, which puts its top face at y = 0. It reaches
        // 200 units from the origin each way.
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<eng::BoxCollider>()->size = {400, 1, 400};
        return g;
    }

    // The bike wakes once `tune` has set its fields, as a template's values are in place before waking.
    AIControl* Bike(const std::function<void(AIControl&)>& tune = {}, eng::Vec3 at = {0, 0.75f, 0}) {
        // Everything up to EndBatch() is built before the bike wakes, so the wheels, sounds and
        // lights must be assigned in between.
        engine.BeginBatch();
        eng::Object* root = engine.CreateObject("Bike");
        root->transform().SetPosition(at);
        root->AddComponent<eng::BoxCollider>()->size = {0.4f, 0.5f, 1.6f};
        rb = root->AddComponent<eng::Rigidbody>();
        rb->mass = 300;
        eng::Object* body = root->CreateChild("MainBody");
        body->transform().SetLocalPosition({0, -0.45f, -0.7f});
        auto wheel = [&](const char* name, float z) {
            eng::Object* axle = body->CreateChild(std::string("Axle") + name);
            // Offsets add up through the parents: the front axle sits at z = -0.7 + 1.4 = 0.7 from
            // the root and the back one at -0.7, both at y = -0.45 + 0.3 = -0.15.
            axle->transform().SetLocalPosition({0, 0.3f, z});
            eng::Object* w = axle->CreateChild(std::string("Wheel") + name);
            auto* solid = w->AddComponent<eng::SphereCollider>();
            solid->radius = 0.3f;
            // The sphere carries the wheel's radius but is switched off, so it does not act as a
            // solid itself.
            solid->SetEnabled(false);
            return std::pair{axle, w};
        };
        auto [axleFront, wheelFront] = wheel("Front", 1.4f);
        auto [axleBack, wheelBack] = wheel("Back", 0.0f);
        eng::Object* sounds = root->CreateChild("Sounds");
        auto sound = [&](const char* name, const char* clip, bool loop) {
            auto* s = sounds->CreateChild(name)->AddComponent<eng::AudioSource>();
            s->clip = clip;
            s->loop = loop;
            // Loops start with the bike, while one-shot sounds such as the crash wait to be
            // played.
            s->playOnAwake = loop;
            return s;
        };
        auto flame = [&](const char* name) {
            auto* p = root->CreateChild(name)->AddComponent<eng::ParticleSystem>();
            p->rateOverTime = 0;
            return p;
        };
        light = root->CreateChild("BrakeLight")->AddComponent<eng::Light>();
        light->type = eng::LightType::Point;
        light->intensity = 0;

        bike = root->AddComponent<AIControl>();
        // Filled by position: both wheels first, then both axles, front before back in each pair.
        bike->bikeWheels.wheels = {wheelFront, wheelBack, axleFront, axleBack};
        bike->bikeSetting.MainBody = body;
        bike->bikeSounds = {sound("Idle", "EngineIdle", true), sound("Low", "EngineLow", true),
                            sound("High", "EngineHigh", true), sound("Crash", "Crash", false),
                            sound("Nitro", "Nitro", true),     sound("Gear", "GearChange", false)};
        // Nitro loops, so sound() marked it to play on waking; this has to be undone before the
        // batch ends.
        bike->bikeSounds.nitro->playOnAwake = false;
        bike->bikeParticles.shiftParticle1 = flame("Flame1");
        bike->bikeParticles.shiftParticle2 = flame("Flame2");
        bike->bikeLights.brakeLights = {light};
        bike->controlMode = ControlMode::touch;
        bike->activeControl = true;
        // Runs last, so a test can override any value set above. An empty function is skipped.
        if (tune) tune(*bike);
        engine.EndBatch();
        return bike;
    }

    // Holds the bike in the air at a given speed (in the controller's units), so a step sees exactly it.
    void Hover(float speedUnits) {
        rb->useGravity = false;
        // The controller's unit is 2.7 to one unit of velocity, so Hover(27) gives 10 along world
        // +z.
        rb->velocity = {0, 0, speedUnits / 2.7f};
        rb->transform().SetPosition({0, 50, rb->transform().position().z});
    }

    // at() throws if the controller has no such wheel, and bike is null until Bike() has run.
    eng::WheelCollider& Front() { return *bike->wheels.at(0).collider; }
    eng::WheelCollider& Rear() { return *bike->wheels.at(1).collider; }

    eng::PhysicsWorld* world = nullptr;
    // A second call to Bike() points these three at the newer bike.
    AIControl* bike = nullptr;
    eng::Rigidbody* rb = nullptr;
    eng::Light* light = nullptr;
};

}  // namespace biketest
