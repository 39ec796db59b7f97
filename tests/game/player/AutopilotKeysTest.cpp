// The autopilot's keys driver and a person's limits: the keys it picks for a turn and a speed, what it can
// see of the road through the follow camera, and, in the real gameplay scene, that it only presses and
// lets go of keys, looks at most ten times a second and changes its keys 0.2 s after the look they come
// from; the level putting the vehicle back by itself counts as a respawn of its own kind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/player/Autopilot.h"
#include "game/player/AutopilotRoute.h"
#include "game/player/Camfollow.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Vec3;

TEST(AutopilotKeys, TapsOfAKeyHoldAnyTurnOnAverage) {
    const eng::KeyDriving feel;
    const float slot = 0.1f;
    struct Case {
        float want;
        unsigned first;  // the key of the first look
    };
    for (Case c : {Case{0, 0}, Case{1, Autopilot::kRight}, Case{-1, Autopilot::kLeft},
                   Case{0.3f, Autopilot::kRight}, Case{0.06f, 0}, Case{-0.5f, Autopilot::kLeft}}) {
        SCOPED_TRACE(c.want);
        // The steering as the vehicle takes its keys, look after look, and what it steered on average.
        eng::KeyDriving ramp = feel;
        float owed = 0, steered = 0;
        const int looks = 50;
        for (int i = 0; i < looks; ++i) {
            const unsigned key = Autopilot::SteerKeys(c.want, ramp.steer, slot, feel, owed);
            if (i == 0) {
                EXPECT_EQ(key, c.first);
            }
            EXPECT_FALSE((key & Autopilot::kLeft) && (key & Autopilot::kRight));
            const float held = key & Autopilot::kRight ? 1.0f : key & Autopilot::kLeft ? -1.0f : 0.0f;
            for (int step = 0; step < 5; ++step) {
                ramp.Step(held, 0, 0, slot / 5);
                steered += ramp.steer * slot / 5;
            }
        }
        EXPECT_NEAR(steered / (looks * slot), c.want, 0.04f);
    }
}

TEST(AutopilotKeys, PedalKeysForTheSpeedItWants) {
    using A = Autopilot;
    struct Case {
        float speed, wanted;
        bool exact;
        unsigned held, expected;
    } cases[] = {
        {0, 10, false, 0, A::kUp},                 // far too slow
        {9.7f, 10, false, 0, 0},                   // a little slow: it lets it be
        {9.7f, 10, false, A::kUp, A::kUp},         // unless it is on the throttle already
        {10.5f, 10, false, A::kUp, 0},             // over: off the throttle, it rolls
        {14, 10, false, 0, A::kDown},              // well over: the brake
        {10.8f, 10, false, A::kDown, A::kDown},    // braking, it brakes on down to the speed
        {0.2f, -5, false, 0, A::kSpace},           // stopped where it should stand: the hand brake
        {6, 0, false, 0, A::kDown},                // rolling where it should stand: the brake
        {0.8f, 0.0f, false, A::kDown, A::kDown},   // nearly stopped: still the brake
        {0.3f, 0.0f, false, A::kDown, A::kSpace},  // stopped: not Down, which would back it up
        {9.9f, 10, true, 0, A::kUp},               // a run-up: the throttle right up to the speed
        {10.1f, 10, true, A::kUp, 0},              // and off above it
        {14, 10, true, 0, A::kDown},               // too fast for the jump: brakes
    };
    for (const Case& c : cases)
        EXPECT_EQ(A::PedalKeys(c.speed, c.wanted, c.exact, c.held), c.expected)
            << c.speed << " m/s for " << c.wanted << (c.exact ? " exactly" : "");
}

// What the driver sees of a straight road ahead: the camera behind the vehicle, as the follow camera
// stands; a wall across the road, the camera looking away, a bend out of the view and its own limit end
// its sight; loose bricks, a post beside the road and its own vehicle do not.
class AutopilotSight : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() {
        eng::RunRegistrations();
        eng::PhysicsWorld::RegisterComponents();
        eng::RegisterRenderTypes();
    }
    void SetUp() override {
        eng::ResetClassWideFields();
        eng::PhysicsWorld::Install(engine).SetGravity({});
        vehicle = engine.CreateObject("Vehicle");
        vehicle->AddComponent<eng::BoxCollider>()->size = {2, 1.5f, 4};
        vehicle->AddComponent<eng::Rigidbody>();
        camera = engine.CreateObject("Main Camera");
        camera->AddComponent<eng::Camera>();
        camera->AddComponent<Camfollow>();
        camera->transform().SetPositionAndRotation({0, 2.6f, -6.5f}, eng::Quat::Euler(8, 0, 0));
        pilot = engine.CreateObject("Autopilot")->AddComponent<Autopilot>();
        Frames(1);
    }
    // A road along +z from the vehicle, or bending right through 90 degrees from `bendAt` metres on.
    static AutopilotRoute Road(float bendAt = 1e9f) {
        AutopilotRoute r;
        Vec3 at{0, 0, 0};
        float heading = 0;
        for (float s = 0; s <= 300; s += 2) {
            Routepoint p;
            p.position = at;
            p.distance = s;
            r.points.push_back(p);
            if (s >= bendAt && heading < eng::kPi / 2) heading += 2.0f / 20;  // a 20 m radius
            at = at + Vec3{std::sin(heading), 0, std::cos(heading)} * 2;
        }
        return r;
    }
    eng::Object* Wall(Vec3 at, Vec3 size, bool loose = false) {
        eng::Object* o = engine.CreateObject("Block");
        o->transform().SetPosition(at);
        o->AddComponent<eng::BoxCollider>()->size = size;
        if (loose) o->AddComponent<eng::Rigidbody>();
        Frames(1);
        return o;
    }
    eng::Object* vehicle = nullptr;
    eng::Object* camera = nullptr;
    Autopilot* pilot = nullptr;
};

TEST_F(AutopilotSight, ItSeesTheRoadOnlyAsFarAsTheCameraShowsIt) {
    const AutopilotRoute road = Road();
    struct Case {
        const char* what;
        std::function<void()> set;
        float limit, least, most;
    };
    std::vector<eng::Object*> made;
    const Case cases[] = {
        {"the open road: as far as it looks", [] {}, 150, 149, 150},
        {"its own limit", [] {}, 60, 59, 60},
        {"a wall across the road",
         [&] {
             made.push_back(Wall({0, 2, 40}, {12, 4, 1}));
         },
         150, 34, 42},
        {"loose bricks there instead",
         [&] {
             made.push_back(Wall({0, 2, 40}, {12, 4, 1}, true));
         },
         150, 149, 150},
        {"a post beside the road",
         [&] {
             made.push_back(Wall({1.5f, 2, 50}, {0.3f, 4, 0.3f}));
         },
         150, 149, 150},
        {"the camera looking back", [&] { camera->transform().SetRotation(eng::Quat::Euler(8, 180, 0)); },
         150, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        const float sight = pilot->SightAlong(road, 0, c.limit, *vehicle);
        EXPECT_GE(sight, c.least);
        EXPECT_LE(sight, c.most);
        for (eng::Object* o : made)
            engine.Destroy(o);
        made.clear();
        camera->transform().SetRotation(eng::Quat::Euler(8, 0, 0));
        Frames(1);
    }
    // A sharp bend takes the road out of the view to the side: sight ends where it leaves the picture.
    const float bend = pilot->SightAlong(Road(40), 0, 150, *vehicle);
    EXPECT_GT(bend, 90);
    EXPECT_LT(bend, 130);
    // No follow camera, no view: only the road right ahead.
    engine.Destroy(camera);
    Frames(1);
    EXPECT_EQ(pilot->SightAlong(road, 0, 150, *vehicle), 8);
}

class AutopilotKeysInScene : public leveltest::LevelScene {
  protected:
    AutopilotReport& KeysOnly() {
        AutopilotReport& report = engine.Set(std::make_shared<AutopilotReport>());
        report.driver = Autopilotdriver::Keys;
        return report;
    }
    Autopilot& pilot() { return *engine.FindObjectOfType<Autopilot>(); }
};

// It drives a level by the keys alone, as a person at the keyboard: on and off, nothing in between; a
// look at most every tenth of a second; each change of its keys 0.2 s (and a frame or two for the key to
// arrive) after a look; its sight no further than it may see.
TEST_F(AutopilotKeysInScene, OnlyKeysTenLooksASecondAndAReactionAfterEachLook) {
    struct Case {
        int level;
        const char* vehicle;
    };
    for (Case c : {Case{5, "Car1"}, Case{2, "Bike1"}}) {
        SCOPED_TRACE(c.vehicle);
        const AutopilotReport& report = KeysOnly();
        Start(c.level, c.vehicle);
        const char* names[] = {"Up", "Down", "Left", "Right", "Space"};
        std::vector<double> looks, changes;
        unsigned lastKeys = 0;
        int lastLooks = pilot().Looks;
        const double begun = engine.time().unscaledTimeExact();
        for (int frame = 0; frame < 60 * 20; ++frame) {
            engine.RunFrames(1, 1.0f / 60);
            const double now = engine.time().unscaledTimeExact();
            if (pilot().Looks != lastLooks) {
                EXPECT_EQ(pilot().Looks, lastLooks + 1) << "two looks in one frame";
                looks.push_back(now);
                lastLooks = pilot().Looks;
                EXPECT_LE(pilot().Sightmetres, pilot().sightMetres + 1e-3f);
            }
            unsigned keys = 0;
            for (unsigned k = 0; k < 5; ++k)
                keys |= engine.input().GetKey(names[k]) ? 1u << k : 0u;
            // (The looks of the level's first frames, before these, are not counted here.)
            if (keys != lastKeys && now > begun + 0.3) changes.push_back(now);
            lastKeys = keys;
            for (const char* axis : {"Horizontal", "Vertical"}) {
                const float raw = engine.input().GetAxisRaw(axis);
                EXPECT_TRUE(raw == 0 || raw == 1 || raw == -1) << axis << " " << raw;
            }
            EXPECT_EQ(engine.input().GetAxis(eng::kThrottleAxis), 0);
            EXPECT_EQ(engine.input().GetAxis(eng::kBrakeAxis), 0);
        }
        ASSERT_GT(looks.size(), 150u);
        ASSERT_GT(changes.size(), 5u);
        EXPECT_GT(report.Keypresses, 5);
        EXPECT_EQ(report.Looks, pilot().Looks);
        // Ten looks a second at most.
        for (std::size_t i = 1; i < looks.size(); ++i)
            EXPECT_GE(looks[i] - looks[i - 1], 0.1 - 1e-6);
        // Each change of its keys comes from a look 0.2 s before it (the key arrives in the next frame).
        for (double t : changes) {
            bool fromLook = false;
            for (double l : looks)
                fromLook = fromLook || (t - l >= 0.2 - 1e-6 && t - l <= 0.2 + 2.5 / 60);
            EXPECT_TRUE(fromLook) << "a key changed at " << t << " s with no look 0.2 s before";
        }
        if (eng::CarController* kit = car()) {
            EXPECT_TRUE(kit->listenToDevices) << "the car takes the keys, nothing else";
        }
        EXPECT_EQ(pilot().Respawns, 0);
        EXPECT_GT(pilot().Progress, 0.2f);
    }
}

// The level putting the vehicle back by itself (off the course, on its roof) is a respawn the run counts,
// though the driver did not press R for it.
TEST_F(AutopilotKeysInScene, TheLevelPuttingTheVehicleBackCountsAsARecovery) {
    const AutopilotReport& report = KeysOnly();
    Start(1, "Car1");
    RunSeconds(4);
    EXPECT_EQ(pilot().Recoveries, 0);
    eng::Object& root = vehicleRoot();
    const Vec3 at = root.transform().position();
    root.transform().SetPosition({at.x, at.y, at.z - 40});
    RunSeconds(0.5f);
    EXPECT_EQ(pilot().Recoveries, 1);
    EXPECT_EQ(report.Recoveries, 1);
    EXPECT_EQ(pilot().Respawns, 0);
}

}  // namespace
