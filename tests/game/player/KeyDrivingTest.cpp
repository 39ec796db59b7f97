// The keyboard as a player drives every vehicle of the garage with it, on a flat test ground in frames of
// 1/60 s: from rest a held Up moves the vehicle within 0.2 s; a 0.25 s tap of a steering key at
// cruising speed is a small correction that keeps it on a 10 m road; and one held key turns tighter than
// the bends of the courses at the speeds they are driven, without losing grip. Each case prints its
// figures on a "key-figures" line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/kits/CarController.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "game/player/AIControl.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Vec3;

std::filesystem::path AssetsDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";
}

class KeyDriving : public ::testing::TestWithParam<std::string>, public eng::test::Headless {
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
        eng::PhysicsWorld::Install(engine);
        eng::Resources::Install(engine, AssetsDir());
        eng::Object* ground = engine.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<eng::BoxCollider>()->size = {6000, 1, 6000};
        ground->tag = "street";
        const eng::Object* t = eng::Resources::Load(engine, "Vehicles/" + GetParam());
        ASSERT_NE(t, nullptr);
        root = engine.Instantiate(*t, {0, 0, 0}, eng::Quat::Identity());
        body = root->GetComponent<eng::Rigidbody>();
        // Both kinds listen to the keys as they do in a level (the bike by its templates' own setting).
        if (auto* car = root->GetComponent<eng::CarController>()) car->listenToDevices = true;
        Frames(90);
    }
    void Frames(int n) { engine.RunFrames(n, 1.0f / 60.0f); }
    eng::Input& keys() { return engine.input(); }
    float Speed() const { return body->velocity.Length(); }
    float Heading() const {
        const Vec3 f = root->transform().forward();
        return std::atan2(f.x, f.z) * eng::kRad2Deg;
    }
    // A frame with Up pulsed, as a player keeps a speed.
    void Cruise(float speed) {
        if (Speed() < speed - 0.3f && !keys().GetKey("Up")) keys().KeyDown("Up");
        if (Speed() > speed + 0.3f && keys().GetKey("Up")) keys().KeyUp("Up");
        Frames(1);
    }
    void ReachSpeed(float speed) {
        for (int i = 0; i < 60 * 20 && Speed() < speed; ++i)
            Cruise(speed);
        for (int i = 0; i < 60; ++i)
            Cruise(speed);
    }
    // Straight again, at rest, where it stands.
    void Straighten() {
        const Vec3 at = root->transform().position();
        root->transform().SetPositionAndRotation({at.x, 0.2f, at.z}, eng::Quat::Identity());
        body->velocity = body->angularVelocity = {};
        keys().ReleaseAll();
        Frames(60);
    }

    eng::Object* root = nullptr;
    eng::Rigidbody* body = nullptr;
};

TEST_P(KeyDriving, MovesOffTapsGentlyAndHoldsTheCoursesBends) {
    // ---- from rest, Up held: moving within 0.2 s
    keys().KeyDown("Up");
    int frames = 0;
    while (frames < 60 && Speed() < 1 / 3.6f) {
        Frames(1);
        ++frames;
    }
    const float moves = frames / 60.0f;
    EXPECT_LE(moves, 0.2f) << "waits before it moves";

    // ---- a 0.25 s tap of Right at 19 m/s: a few degrees, and still on a 10 m road 2 s later
    ReachSpeed(19);
    const float before = Heading();
    const Vec3 from = root->transform().position();
    const Vec3 ahead = root->transform().forward();
    keys().KeyDown("Right");
    for (int i = 0; i < 15; ++i)
        Cruise(19);
    keys().KeyUp("Right");
    for (int i = 0; i < 120; ++i)
        Cruise(19);
    const Vec3 moved = root->transform().position() - from;
    const float aside = std::abs(moved.z * ahead.x - moved.x * ahead.z);
    const float turned = std::abs(std::remainder(Heading() - before, 360.0f));
    EXPECT_LT(turned, 6.0f);
    EXPECT_LT(aside, 3.0f) << "a tap takes it off the road";

    // ---- one held key in the courses' bends at the speeds they are driven (the tightest of the flat ones,
    // level 5's first bend, a banked one's speed on the flat): it turns tighter than the bend, keeps its
    // grip and stays upright
    struct Bend {
        float radius, speed;
    };
    std::string radii;
    for (Bend b : {Bend{50, 15.8f}, Bend{90, 19}, Bend{70, 18.7f}}) {
        SCOPED_TRACE(b.radius);
        Straighten();
        ReachSpeed(b.speed);
        keys().KeyDown("Right");
        for (int i = 0; i < 120; ++i)
            Cruise(b.speed);
        float last = Heading(), turn = 0, lowestUp = 1, slip = 0;
        for (int i = 0; i < 90; ++i) {
            Cruise(b.speed);
            turn += std::remainder(Heading() - last, 360.0f) * eng::kDeg2Rad;
            last = Heading();
            lowestUp = std::min(lowestUp, root->transform().up().y);
            const Vec3 v = body->velocity.Normalized();
            slip =
                std::max(slip, std::acos(std::clamp(eng::Dot(v, root->transform().forward()), -1.0f, 1.0f)));
        }
        keys().KeyUp("Right");
        const float radius = Speed() * 1.5f / std::max(1e-3f, turn);
        EXPECT_LT(radius, b.radius * 0.9f) << "a held key does not turn enough at " << b.speed << " m/s";
        EXPECT_GT(radius, 15.0f) << "a held key at speed spins it";
        EXPECT_LT(slip * eng::kRad2Deg, 8.0f) << "it slides";
        EXPECT_GT(lowestUp, 0.9f);
        radii +=
            " " + std::to_string(static_cast<int>(radius)) + " m at " + std::to_string(b.speed).substr(0, 4);
    }
    std::printf(
        "key-figures: %s moves after %.2f s, a 0.25 s tap turns it %.1f degrees and %.1f m aside, a "
        "held key turns it at%s m/s\n",
        GetParam().c_str(), moves, turned, aside, radii.c_str());
}

std::vector<std::string> Roster() {
    std::ifstream in(AssetsDir() / "data" / "vehicles.json");
    const nlohmann::json data = nlohmann::json::parse(in);
    std::vector<std::string> names;
    for (const auto& v : data["vehicles"])
        names.push_back(v["template"]);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Garage, KeyDriving, ::testing::ValuesIn(Roster()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
