// The autopilot: its route's lookups, the inputs it works out, and its answer to trouble in the real
// gameplay scene (a respawn by the R key, until it gives up saying why).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/LevelComplete.h"
#include "game/player/Autopilot.h"
#include "game/player/AutopilotRoute.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Vec3;

AutopilotRoute Straight(int points, float spacing) {
    AutopilotRoute r;
    for (int i = 0; i < points; ++i) {
        Routepoint p;
        p.position = {0, 0, i * spacing};
        p.speed = 10.0f + i;
        p.flags = i == 2 ? AutopilotRoute::kAir : 0;
        p.distance = i * spacing;
        r.points.push_back(p);
    }
    return r;
}

TEST(AutopilotRouteTest, PointsBetweenThoseWrittenAndThePlaceNearest) {
    const AutopilotRoute route = Straight(6, 2);
    EXPECT_FLOAT_EQ(route.length(), 10);
    const Routepoint mid = route.At(3);
    EXPECT_FLOAT_EQ(mid.position.z, 3);
    EXPECT_FLOAT_EQ(mid.speed, 11.5f);
    EXPECT_FLOAT_EQ(route.At(-5).position.z, 0) << "before the start: the first point";
    EXPECT_FLOAT_EQ(route.At(50).position.z, 10) << "past the end: the last";
    EXPECT_EQ(route.At(4.4f).flags, AutopilotRoute::kAir) << "the flags of the nearer point";
    struct Case {
        Vec3 at;
        float hint, window, expected;
    } cases[] = {
        {{3, 0, 7.5f}, 0, -1, 7.5f},  // anywhere, beside the line
        {{0, 5, 1}, 0, -1, 1},        // above it
        {{0, 0, 9}, 1, 3, 6},         // only near the hint: as far as the window reaches
        {{0, 0, 40}, 0, -1, 10},      // beyond the end
    };
    for (const Case& c : cases)
        EXPECT_NEAR(route.Locate(c.at, c.hint, c.window), c.expected, 0.2f) << c.at.z << " " << c.window;
}

// The speed that carries a vehicle to the same landing grows with the root of how hard it falls (a
// motorbike in the air is pulled down harder than a car), and a landing above the lip asks for more.
TEST(AutopilotRouteTest, TakeOffSpeedFollowsTheFallAndTheLanding) {
    Routejump j;
    j.angle = 18;
    j.targetX = 15;
    j.targetDrop = 0.5f;
    const float car = AutopilotRoute::TakeoffSpeed(j, 9.81f);
    EXPECT_NEAR(car, 15.07f, 0.05f);
    EXPECT_NEAR(AutopilotRoute::TakeoffSpeed(j, 3 * 9.81f) / car, std::sqrt(3.0f), 1e-4f);
    Routejump higher = j;
    higher.targetDrop = -1;
    EXPECT_GT(AutopilotRoute::TakeoffSpeed(higher, 9.81f), car);
    Routejump flat = j;
    flat.angle = 0;
    flat.targetDrop = 0;
    EXPECT_EQ(AutopilotRoute::TakeoffSpeed(flat, 9.81f), 0) << "a flat lip carries nothing over";
}

TEST(AutopilotInputsTest, SteeringTowardsThePointAhead) {
    struct Case {
        Vec3 ahead;
        float lock;
        float expected;
    } cases[] = {
        {{0, 0, 10}, 30, 0},        // straight on
        {{2, 0, 10}, 30, 0.19f},    // a little right: a little right (the arc through it: 5.7 degrees)
        {{2, 0, 4}, 30, 0.96f},     // nearer, the same offset: far more
        {{-2, 0, 10}, 30, -0.19f},  // and left
        {{2, 0, 10}, 10, 0.57f},    // a narrow lock at speed: more of it
        {{5, 0, -3}, 30, 1},        // behind and right: round as hard as it goes
        {{-5, 0, -3}, 30, -1},     {{2, 0, 10}, 0, 0},  // no lock, no steering
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Autopilot::SteerTowards(c.ahead, 2.6f, c.lock), c.expected, 0.05f)
            << c.ahead.x << "," << c.ahead.z << " lock " << c.lock;
}

TEST(AutopilotInputsTest, PedalsForTheSpeedItWants) {
    struct Case {
        float speed, wanted;
        bool exact;
        float throttle, brake;
        bool handBrake;
    } cases[] = {
        {0, 10, false, 1, 0, false},          // far too slow: full throttle
        {10, 10.4f, false, 0.45f, 0, false},  // a little slow: a little
        {10, 10, false, 0.25f, 0, false},     // holding its speed against the drag
        {14, 10, false, 0, 0.7f, false},      // too fast: brakes
        {10.5f, 10, false, 0, 0, false},      // a bit fast: lets it roll
        {5, 0, false, 0, 1, false},           // stop
        {0, 0, false, 0, 0, true},            // stopped: the hand brake, not the foot (that reverses)
        {12, 10, true, 0, 0.6f, false},       // a run-up too fast: brakes at once
    };
    for (const Case& c : cases) {
        eng::VehicleInput in;
        float integral = 0;
        Autopilot::Pedals(c.speed, c.wanted, c.exact, integral, 0.02f, in);
        EXPECT_NEAR(in.throttle, c.throttle, 0.01f) << c.speed << " for " << c.wanted;
        EXPECT_NEAR(in.brake, c.brake, 0.01f) << c.speed << " for " << c.wanted;
        EXPECT_EQ(in.handBrake, c.handBrake) << c.speed << " for " << c.wanted;
        EXPECT_FALSE(in.throttle > 0 && in.brake > 0);
    }
    // On a run-up a shortfall that lasts builds up more throttle.
    eng::VehicleInput in;
    float integral = 0;
    Autopilot::Pedals(9, 10, true, integral, 0.02f, in);
    const float first = in.throttle;
    for (int i = 0; i < 100; ++i)
        Autopilot::Pedals(9, 10, true, integral, 0.02f, in);
    EXPECT_GT(in.throttle, first);
}

class AutopilotInScene : public leveltest::LevelScene {
  protected:
    // What the program does for --autoplay: the report it reads switches the autopilot on.
    AutopilotReport& SwitchOn() { return engine.Set(std::make_shared<AutopilotReport>()); }
    Autopilot& pilot() { return *engine.FindObjectOfType<Autopilot>(); }
};

// What goes wrong on a course gets the player's answer, the respawn key; the same trouble again and again
// and it gives up, saying what and where.
TEST_F(AutopilotInScene, TroubleIsAnsweredWithTheRespawnKeyUntilItGivesUpSayingWhy) {
    struct Case {
        const char* name;
        std::function<void(eng::Engine&, eng::Object& car, eng::CarController& kit)> trouble;
        const char* why;
    } cases[] = {
        {"a wall across the road",
         [](eng::Engine& e, eng::Object&, eng::CarController&) {
             eng::Object* wall = e.CreateObject("Wall");
             wall->transform().SetPosition({0, 2, 60});
             wall->AddComponent<eng::BoxCollider>()->size = {30, 4, 1};
         },
         "stuck on the road"},
        {"on its roof",
         [](eng::Engine&, eng::Object& car, eng::CarController& kit) {
             const Vec3 at = car.transform().position();
             car.transform().SetPositionAndRotation({at.x, at.y + 1.5f, at.z}, eng::Quat::Euler({0, 0, 180}));
             car.GetComponent<eng::Rigidbody>()->velocity = {};
             kit.selfRightSeconds = kit.airLeveling = 0;  // the car kit would right it by itself otherwise
         },
         "upside down on the road"},
        {"far off the road",
         [](eng::Engine&, eng::Object& car, eng::CarController&) {
             const Vec3 at = car.transform().position();
             car.transform().SetPosition({at.x + 40, 0.5f, at.z});
         },
         "off the course on the road"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AutopilotReport& report = SwitchOn();
        Start(1, "Car1");
        pilot().maxRespawns = 2;
        RunSeconds(1);
        // Each respawn puts it back at its save point; the trouble meets it again (a wall stays where it is).
        for (int tries = 0; tries <= 2 && !pilot().Giveup; ++tries) {
            if (tries == 0 || std::string(c.name) != "a wall across the road")
                c.trouble(engine, vehicleRoot(), *car());
            for (int i = 0; i < 40 && pilot().Respawns == tries && !pilot().Giveup; ++i)
                RunSeconds(0.5f);
            RunSeconds(1.5f);
        }
        EXPECT_TRUE(pilot().Giveup);
        EXPECT_EQ(pilot().Respawns, 2);
        EXPECT_NE(pilot().Giveupreason.find("gave up after 2 respawns: "), std::string::npos)
            << pilot().Giveupreason;
        EXPECT_NE(pilot().Giveupreason.find(c.why), std::string::npos) << pilot().Giveupreason;
        EXPECT_TRUE(Logged("--- Car Controls Enable")) << "the R key respawned it";
        EXPECT_FALSE(pilot().Finished);
        EXPECT_TRUE(report.Giveup);
        EXPECT_EQ(report.Giveupreason, pilot().Giveupreason);
        EXPECT_EQ(report.Respawns, 2);
    }
}

// Left alone on the gentle first level it finishes, with every star and in one piece, and its report says
// so as the level and the HUD do; once the scene is gone the report holds nothing of it.
TEST_F(AutopilotInScene, DrivesTheFirstLevelToItsFinishAndReportsIt) {
    const AutopilotReport& report = SwitchOn();
    Load(1, "Car1");
    EXPECT_FALSE(report.vehicle) << "nothing to report before the vehicle spawns";
    RunSeconds(1.05f);
    ASSERT_TRUE(PlayercontrolUI::_CheckVehilceref) << Lines();
    for (int i = 0; i < 60 && !hud().Resultshown; ++i)
        RunSeconds(1);
    EXPECT_TRUE(Active("Results/LevelComplete")) << pilot().Doing;
    EXPECT_TRUE(pilot().Finished);
    EXPECT_EQ(hud().CollectedStars, 3);
    EXPECT_EQ(pilot().Respawns, 0);
    EXPECT_FLOAT_EQ(hud().CarHealth, 1);
    EXPECT_GT(pilot().Leveltime, 10);
    EXPECT_NEAR(pilot().Progress, 1, 0.15f);

    EXPECT_EQ(report.vehicle.get(), &vehicleRoot());
    EXPECT_FALSE(report.bike);
    EXPECT_EQ(report.levelName, engine.FindObjectOfType<AutopilotRoute>()->levelName);
    EXPECT_EQ(report.stars, 3);
    EXPECT_EQ(report.CollectedStars, 3);
    EXPECT_FLOAT_EQ(report.CarHealth, 1);
    EXPECT_FLOAT_EQ(report.Leveltime, pilot().Leveltime);
    EXPECT_FLOAT_EQ(report.Progress, pilot().Progress);
    EXPECT_EQ(report.Respawns, 0);
    EXPECT_FALSE(report.Giveup);
    EXPECT_TRUE(report.Resultshown);
    EXPECT_TRUE(report.Levelcomplete);
    ASSERT_TRUE(report.HomeBtn);
    EXPECT_EQ(report.HomeBtn.get(), hud().lvlcompleteInstance->HomeBtn.get());

    ASSERT_TRUE(scenes->LoadSceneNow("Menu")) << Lines();
    Frames(1);
    EXPECT_FALSE(report.vehicle);
    EXPECT_FALSE(report.Resultshown);
    EXPECT_EQ(report.levelName, "");
    EXPECT_FALSE(report.HomeBtn);
}

}  // namespace
