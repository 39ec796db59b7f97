// Every vehicle template of the roster, driven on a flat test ground: it settles at rest, reaches its
// top speed, brakes to a stop, follows a 20 m circle without rolling, lands a jump off a 2 m ramp on
// its wheels and does not pass through a thin wall at top speed. One case a template, so they run in
// parallel; each prints its figures on a "drive-table" line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/kits/CarController.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/player/AIControl.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Object;
using eng::Vec3;
using eng::VehicleInput;

std::filesystem::path ProjectDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

struct Entry {
    std::string name;
    float speed = 0, acceleration = 0, handling = 0, braking = 0;
};

std::vector<Entry> Roster() {
    std::ifstream in(ProjectDir() / "assets" / "data" / "vehicles.json");
    nlohmann::json j = nlohmann::json::parse(in);
    std::vector<Entry> out;
    for (auto& v : j["vehicles"])
        out.push_back({v["template"], v["speed"], v["acceleration"], v["handling"], v["braking"]});
    return out;
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& e : Roster())
        out.push_back(e.name);
    return out;
}

// A vehicle in the test: its root (the body) and a way to drive it.
struct Vehicle {
    Object* root = nullptr;
    eng::Rigidbody* body = nullptr;
    std::function<void(const VehicleInput&)> drive;
    float topSpeedKmh = 0;  // as the template sets it

    float Speed() const { return body->velocity.Length(); }
    float Kmh() const { return Speed() * 3.6f; }
    Vec3 Position() const { return root->transform().position(); }
    float Up() const { return root->transform().up().y; }
    float Heading() const {
        Vec3 f = root->transform().forward();
        return std::atan2(f.x, f.z);
    }
};

class DriveTable : public ::testing::TestWithParam<std::string>, public eng::test::Headless {
  protected:
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        eng::RunRegistrations();
        eng::PhysicsWorld::RegisterComponents();
        eng::RegisterAudioTypes();
        eng::RegisterRenderTypes();
        eng::RegisterKitTypes();
    }
    void SetUp() override {
        world = &eng::PhysicsWorld::Install(engine);
        eng::Resources::Install(engine, ProjectDir() / "assets");
        Object* g = Box("Ground", {0, -0.5f, 1500}, {200, 1, 4000});
        g->tag = "street";
    }

    Object* Box(const std::string& name, Vec3 at, Vec3 size, Vec3 euler = {}) {
        Object* o = engine.CreateObject(name);
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles(euler);
        o->AddComponent<eng::BoxCollider>()->size = size;
        return o;
    }

    Vehicle Spawn(Vec3 at = {}) {
        const Object* t = eng::Resources::Load(engine, "Vehicles/" + GetParam());
        if (!t) {
            ADD_FAILURE() << capture->Lines().back().text;
            return {};
        }
        Vehicle v;
        v.root = engine.Instantiate(*t, at, eng::Quat::Identity());
        v.body = v.root->GetComponent<eng::Rigidbody>();
        if (auto* bike = v.root->GetComponent<AIControl>()) {
            bike->deviceInput = false;
            v.drive = [bike](const VehicleInput& in) { bike->SetInput(in); };
            v.topSpeedKmh = bike->bikeSetting.LimitForwardSpeed / 0.75f;
        } else if (auto* car = v.root->GetComponent<eng::CarController>()) {
            car->listenToDevices = false;
            v.drive = [car](const VehicleInput& in) { car->driverInput = in; };
            v.topSpeedKmh = car->topSpeedKmh;
        }
        return v;
    }
    void Remove(Vehicle& v) {
        engine.Destroy(v.root);
        Frames(1);
    }
    // Runs until `until` holds or the time is up; false on time-out.
    bool Run(float seconds, const std::function<bool()>& until = {}) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            Frames(1);
            if (until && until()) return true;
        }
        return !until;
    }

    eng::PhysicsWorld* world = nullptr;
};

TEST_P(DriveTable, Drives) {
    // ---- at rest it settles without creeping
    Vehicle v = Spawn({0, 0, 0});
    ASSERT_TRUE(v.root && v.drive);
    Run(2.0f);
    EXPECT_LT(v.Speed(), 0.05f) << "creeps at rest";
    EXPECT_GT(v.Up(), 0.99f);

    // ---- full throttle: its top speed; 0-100 km/h
    float zeroTo100 = -1, t = 0, top = 0;
    v.drive({.throttle = 1});
    Run(60.0f, [&] {
        t += 0.02f;
        top = std::max(top, v.Kmh());
        if (zeroTo100 < 0 && v.Kmh() >= 100) zeroTo100 = t;
        return t > 8 && v.Kmh() >= v.topSpeedKmh * 0.97f;
    });
    EXPECT_NEAR(top, v.topSpeedKmh, v.topSpeedKmh * 0.05f) << "the top speed it is set to";
    EXPECT_GT(v.Up(), 0.95f);

    // ---- it brakes to a stop
    const Vec3 brakeStart = v.Position();
    const float brakeFrom = v.Speed();
    v.drive({.brake = 1});
    const bool stopped = Run(20.0f, [&] { return v.Speed() < 0.5f; });
    EXPECT_TRUE(stopped) << "still at " << v.Kmh() << " km/h";
    const float stopping = Distance(v.Position(), brakeStart);
    EXPECT_LT(stopping, brakeFrom * brakeFrom / (2 * 5.0f)) << "brakes weaker than 5 m/s² on average";
    EXPECT_GT(v.Up(), 0.95f);
    Remove(v);

    // ---- it follows a circle of 20 m (radius 10) at 25 km/h without rolling
    v = Spawn({0, 0, 0});
    Run(1.0f);
    const Vec3 centre{10, 0, 0};
    float turned = 0, worstRadius = 0, lowestUp = 1;
    float lastAngle = std::atan2(-10.0f, 0.0f);
    Run(40.0f, [&] {
        Vec3 p = v.Position() - centre;
        const float radius = std::sqrt(p.x * p.x + p.z * p.z);
        const float angle = std::atan2(p.z, p.x);
        float step = angle - lastAngle;
        step = std::remainder(step, 2 * eng::kPi);
        lastAngle = angle;
        // Anticlockwise seen from above is a right turn for a vehicle heading +z from (0, 0, 0).
        turned -= step;
        if (turned > 0.5f) worstRadius = std::max(worstRadius, std::abs(radius - 10));
        lowestUp = std::min(lowestUp, v.Up());
        // Steer along the tangent, towards the circle.
        const float tangent = std::atan2(p.z, -p.x) + (radius - 10) * 0.08f;
        const float error = std::remainder(tangent - v.Heading(), 2 * eng::kPi);
        v.drive({.throttle = v.Kmh() < 25 ? 0.6f : 0.0f, .steer = std::clamp(error * 3, -1.0f, 1.0f)});
        return turned >= 2 * eng::kPi;
    });
    EXPECT_GE(turned, 2 * eng::kPi) << "did not get round";
    EXPECT_LT(worstRadius, 3.0f) << "off the circle";
    EXPECT_GT(lowestUp, 0.8f) << "rolled";
    Remove(v);

    // ---- a 2 m ramp at 60 km/h: it lands on its wheels
    const float slope = std::asin(2.0f / 8.0f);
    const float rampZ = 140;
    Object* ramp =
        Box("Ramp", {0, 1 - 0.2f * std::cos(slope), rampZ + 4 * std::cos(slope) + 0.2f * std::sin(slope)},
            {6, 0.4f, 8}, {-slope * eng::kRad2Deg, 0, 0});
    v = Spawn({0, 0, 0});
    Run(1.0f);
    Run(30.0f, [&] {
        v.drive({.throttle = v.Kmh() < 60 ? 1.0f : 0.0f});
        return v.Position().z > rampZ - 2;
    });
    // Up the ramp and through the landing on the throttle: a motorbike off it brakes by itself.
    v.drive({.throttle = 1});
    float highest = 0;
    bool flew = false;
    Run(6.0f, [&] {
        highest = std::max(highest, v.Position().y);
        flew = flew || v.Position().y > 1.5f;
        return flew && v.Position().z > rampZ + 25;
    });
    Run(3.0f);
    EXPECT_TRUE(flew) << "never left the ramp";
    EXPECT_GT(v.Up(), 0.9f) << "landed on its side or roof";
    EXPECT_LT(v.Position().y, 0.6f) << "not back on the ground";
    EXPECT_GT(v.Kmh(), 10.0f) << "stopped dead after landing";
    Remove(v);
    engine.Destroy(ramp);

    // ---- a 0.25 m wall at top speed: it stops there, never behind it
    const float wallZ = 600;
    Box("Wall", {0, 1.5f, wallZ}, {30, 3, 0.25f});
    v = Spawn({0, 0, 0});
    Run(1.0f);
    v.body->velocity = {0, 0, v.topSpeedKmh / 3.6f};
    v.drive({.throttle = 1});
    float furthest = 0;
    Run(30.0f, [&] {
        furthest = std::max(furthest, v.Position().z);
        return v.Position().z > wallZ + 1 || (v.Position().z > wallZ - 20 && v.Speed() < 2);
    });
    EXPECT_LT(furthest, wallZ) << "passed through the wall";

    std::printf(
        "drive-table: %s top %.1f km/h, 0-100 %.2f s, stopping %.1f m, circle off %.2f m, jump %.2f m\n",
        GetParam().c_str(), top, zeroTo100, stopping, worstRadius, highest);
}

INSTANTIATE_TEST_SUITE_P(Roster, DriveTable, ::testing::ValuesIn(Names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The top speeds the templates are given rise with the garage's speed rating, cars and bikes alike.
TEST(RosterTuning, TopSpeedsRiseWithTheSpeedRating) {
    eng::test::Headless h;
    eng::RunRegistrations();
    eng::PhysicsWorld::RegisterComponents();
    eng::RegisterAudioTypes();
    eng::RegisterRenderTypes();
    eng::RegisterKitTypes();
    eng::Resources resources(eng::AssetReader::Open(ProjectDir() / "assets"), h.engine.log());
    std::vector<std::pair<float, float>> rated;  // rating, top speed
    for (const Entry& e : Roster()) {
        const Object* t = resources.Load("Vehicles/" + e.name);
        ASSERT_NE(t, nullptr) << e.name;
        float top = 0;
        if (auto* bike = t->GetComponent<AIControl>())
            top = bike->bikeSetting.LimitForwardSpeed / 0.75f;
        else if (auto* car = t->GetComponent<eng::CarController>())
            top = car->topSpeedKmh;
        rated.push_back({e.speed, top});
    }
    std::sort(rated.begin(), rated.end());
    for (std::size_t i = 1; i < rated.size(); ++i)
        if (rated[i].first > rated[i - 1].first) {
            EXPECT_GT(rated[i].second, rated[i - 1].second) << rated[i].first;
        }
}

}  // namespace
