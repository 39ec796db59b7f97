// Stunts: the detector on recorded flights of a real car (flights.json: a flip, a half flip that comes
// down on the roof, a jump without a turn), near misses of a moving hazard, and the tracker in a level,
// with its call-out, its sum and what the result screen keeps of it.
//
// flights.json was recorded from the game's own physics by the disabled test RecordFlights below: Car1 on
// level 1, launched from the road with a speed and a spin and let fly until it lay still (with its kit's
// air assist off, which would level it: the car turns as it was thrown). To record again (after the car or
// the physics changed):
//   SD_RECORD_FLIGHTS=tests/game/level/flights.json build/ci/tests/game/level/test_game_level
//     --gtest_also_run_disabled_tests --gtest_filter='*RecordFlights'
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/tween/Tweens.h"
#include "game/level/Stuntdetector.h"
#include "game/level/Stunttracker.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Quat;
using eng::Vec3;
using leveltest::LevelScene;

[[maybe_unused]] std::filesystem::path FlightsFile() {
    return std::filesystem::path(__FILE__).parent_path() / "flights.json";
}

struct Launch {
    const char* name;
    Vec3 velocity;   // m/s, the road runs along +z
    float flipRate;  // rad/s about the car's right axis (nose down)
    float rollRate;  // rad/s about its nose
};

class Stunts : public LevelScene {
  protected:
    void SetUp() override {
        LevelScene::SetUp();
        prefs->SetInt("Help", 1);
    }
    eng::Rigidbody& Body() { return *vehicleRoot().GetComponent<eng::Rigidbody>(); }
    int WheelsDown() {
        int n = 0;
        for (auto* w : vehicleRoot().GetComponentsInChildren<eng::WheelCollider>())
            n += w->isGrounded() ? 1 : 0;
        return n;
    }
    // The car set on the road at `z` (at rest until the next step), then thrown.
    void Throw(float z, const Launch& l) {
        eng::Rigidbody& body = Body();
        vehicleRoot().transform().SetPositionAndRotation({0, 0.6f, z}, Quat::Identity());
        body.velocity = {};
        body.angularVelocity = {};
        RunSeconds(0.6f);  // settled on its wheels
        body.velocity = l.velocity;
        body.angularVelocity = vehicleRoot().transform().rotation() * Vec3{l.flipRate, 0, l.rollRate};
    }
};

// ---- recording ------------------------------------------------------------------------------------------

TEST_F(Stunts, DISABLED_RecordFlights) {
    const char* out = std::getenv("SD_RECORD_FLIGHTS");
    ASSERT_TRUE(out) << "SD_RECORD_FLIGHTS names the file to write";
    const Launch launches[] = {
        {"flip", {0, 9.5f, 10}, 3.1f, 0},
        {"half flip onto the roof", {0, 7, 8}, 1.9f, 0},
        {"jump without a turn", {0, 6, 21}, 0, 0},
    };
    eng::Json flights = eng::Json::array();
    for (const Launch& l : launches) {
        Start(1, "Car1");
        car()->airLeveling = car()->airControl = 0;
        Throw(20, l);
        eng::Json samples = eng::Json::array();
        float still = 0, landed = 0;
        bool flew = false;
        for (int step = 0; step < 400 && still < 1.0f && landed < 1.5f; ++step) {
            Frames(1);
            const eng::Rigidbody& b = Body();
            const Vec3 p = b.position(), v = b.velocity;
            const Quat q = b.rotation();
            auto r = [](float x) { return std::round(x * 1e4f) / 1e4f; };
            samples.push_back({r(p.x), r(p.y), r(p.z), r(q.x), r(q.y), r(q.z), r(q.w), r(v.x), r(v.y), r(v.z),
                               WheelsDown()});
            still = step > 20 && v.Length() < 0.3f ? still + 0.02f : 0;
            flew = flew || WheelsDown() == 0;
            if (flew && WheelsDown() > 0) landed += 0.02f;
        }
        flights.push_back({{"name", l.name}, {"dt", 0.02}, {"wheels", 4}, {"samples", samples}});
    }
    std::ofstream(out) << eng::Json{{"format", 1}, {"car", "Car1"}, {"flights", flights}}.dump() << "\n";
}

// ---- the detector on the recorded flights ---------------------------------------------------------------

struct Flight {
    std::string name;
    std::vector<Stuntsample> samples;
};

std::vector<Flight> RecordedFlights() {
    std::ifstream in(FlightsFile());
    const eng::Json file = eng::Json::parse(in);
    std::vector<Flight> out;
    for (const eng::Json& f : file.at("flights")) {
        Flight flight{f.at("name").get<std::string>(), {}};
        for (const eng::Json& x : f.at("samples")) {
            Stuntsample s;
            s.dt = f.at("dt").get<float>();
            s.wheels = f.at("wheels").get<int>();
            s.position = {x[0], x[1], x[2]};
            s.rotation = Quat{x[3], x[4], x[5], x[6]}.Normalized();
            s.velocity = {x[7], x[8], x[9]};
            s.wheelsDown = x[10];
            flight.samples.push_back(s);
        }
        out.push_back(std::move(flight));
    }
    return out;
}

std::vector<Stuntlanding> Replay(const Flight& flight, const Stuntsettings& settings = {}) {
    Stuntdetector d;
    d.settings = settings;
    std::vector<Stuntlanding> out;
    for (const Stuntsample& s : flight.samples)
        if (auto l = d.Step(s)) out.push_back(*l);
    return out;
}

std::string Names(const Stuntlanding& l) {
    std::string out;
    for (const Stunt& p : l.parts)
        out += (out.empty() ? "" : " + ") + p.name;
    return out;
}

TEST(StuntDetection, TheRecordedFlights) {
    struct Case {
        const char* flight;
        int flips, rolls;
        bool onWheels, clean, longJump;
        float airMin, airMax;
    };
    const Case cases[] = {
        {"flip", 1, 0, true, true, false, 1.7f, 2.1f},
        {"half flip onto the roof", 0, 0, false, false, false, 1.0f, 3.5f},
        {"jump without a turn", 0, 0, true, true, true, 1.0f, 1.4f},
    };
    const std::vector<Flight> flights = RecordedFlights();
    ASSERT_EQ(flights.size(), std::size(cases));
    const Stuntsettings k;
    for (std::size_t i = 0; i < flights.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.flight);
        ASSERT_EQ(flights[i].name, c.flight);
        const auto landings = Replay(flights[i]);
        ASSERT_EQ(landings.size(), 1u) << "one flight, judged once";
        const Stuntlanding& l = landings[0];
        SCOPED_TRACE(Names(l));
        EXPECT_EQ(l.flips, c.flips) << l.pitchDegrees << " degrees about the right axis";
        EXPECT_EQ(l.rolls, c.rolls) << l.rollDegrees << " degrees about the nose";
        EXPECT_EQ(l.onWheels, c.onWheels);
        EXPECT_EQ(l.crashed, !c.onWheels);
        EXPECT_EQ(l.clean, c.clean);
        EXPECT_GE(l.airSeconds, c.airMin);
        EXPECT_LE(l.airSeconds, c.airMax);
        EXPECT_EQ(l.distanceMetres >= k.longJumpMetres, c.longJump) << l.distanceMetres << " m";
        int sum = 0;
        for (const Stunt& p : l.parts)
            sum += p.score;
        EXPECT_EQ(l.score, sum);
        if (!c.onWheels) {
            EXPECT_EQ(l.score, 0) << "a crash landing scores nothing";
            EXPECT_EQ(Names(l), "CRASH LANDING");
            continue;
        }
        const int expected =
            c.flips * k.flipPoints +
            (c.longJump ? static_cast<int>(std::lround(l.distanceMetres * k.longJumpPointsPerMetre)) : 0) +
            static_cast<int>(std::lround(l.airSeconds * k.airPointsPerSecond)) +
            (c.clean ? k.cleanLandingPoints : 0);
        EXPECT_EQ(l.score, expected);
    }
    // The half flip turned about half way: not a whole turn, and it lies on its roof.
    const auto half = Replay(flights[1]);
    EXPECT_NEAR(half[0].pitchDegrees, 180, 30);
    // A stricter landing tolerance than the flip came down with takes its clean landing, and so its flip.
    Stuntsettings strict;
    strict.cleanTiltDegrees = 0.5f;
    const auto flip = Replay(flights[0], strict);
    ASSERT_EQ(flip.size(), 1u);
    EXPECT_FALSE(flip[0].clean);
    EXPECT_EQ(flip[0].flips, 0);
    EXPECT_TRUE(flip[0].onWheels);
}

// Between the samples of a bump the wheels leave the road for a moment: too short to be a jump.
TEST(StuntDetection, ABumpIsNoJumpAndARespawnDropsTheFlight) {
    Stuntdetector d;
    Stuntsample s;
    s.velocity = {0, 0, 15};
    for (int step = 0; step < 40; ++step) {
        s.position.z += 0.3f;
        s.wheelsDown = step >= 10 && step < 20 ? 0 : 4;  // 0.2 s off the ground
        EXPECT_FALSE(d.Step(s)) << step;
    }
    for (int step = 0; step < 30; ++step) {  // in the air …
        s.wheelsDown = 0;
        EXPECT_FALSE(d.Step(s));
    }
    EXPECT_TRUE(d.Airborne());
    d.Reset();  // … and put back at a save point, a little above it: the drop onto it is no jump
    for (int step = 0; step < 60; ++step) {
        s.wheelsDown = step < 40 ? 0 : 4;
        s.velocity.y = step < 40 ? -0.2f * step : 0;  // falling onto it
        EXPECT_FALSE(d.Step(s)) << step;
    }
    EXPECT_FALSE(d.Airborne());
    // Once the wheels have touched, a flight counts again.
    int judged = 0;
    for (int step = 0; step < 80; ++step) {
        s.wheelsDown = step < 40 ? 0 : 4;
        s.velocity.y = step < 40 ? 4 - 0.2f * step : 0;  // up and down again
        judged += d.Step(s) ? 1 : 0;
    }
    EXPECT_EQ(judged, 1);
}

TEST(StuntDetection, NearMissesOfAMovingHazard) {
    struct Case {
        const char* name;
        float closest;  // metres at the closest point of the pass
        float speed;    // m/s
        bool touched;
        bool nearMiss;
    };
    const Case cases[] = {
        {"close and fast", 0.6f, 15, false, true},
        {"on the limit", 1.2f, 15, false, true},
        {"too far", 2.0f, 15, false, false},
        {"a touch", 0.3f, 15, true, false},
        {"a gap that closes to nothing", 0.0f, 15, false, false},
        {"crawling past", 0.6f, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stuntdetector d;
        std::optional<Stunt> got;
        // In from 8 m to the closest gap and out again, one step a quarter metre.
        for (float x = -8; x <= 8; x += 0.25f) {
            const float gap = std::max(c.closest, std::abs(x));
            const bool touch = c.touched && std::abs(x) < 0.5f;
            if (auto m = d.Hazard(3, gap, c.speed, touch)) {
                EXPECT_FALSE(got) << "one pass, one near miss";
                got = m;
            }
        }
        EXPECT_EQ(got.has_value(), c.nearMiss);
        if (got) {
            EXPECT_EQ(got->score, Stuntsettings{}.nearMissPoints);
        }
    }
}

// ---- the tracker in a level ------------------------------------------------------------------------------

TEST_F(Stunts, AFlipInTheLevelIsCalledOutAndAddedToTheLevelsScore) {
    Start(1, "Car1");
    car()->airLeveling = car()->airControl = 0;
    Stunttracker& t = *Stunttracker::Obj;
    ASSERT_FALSE(Active("HUD/StuntCallout"));
    Throw(20, {"flip", {0, 9.5f, 10}, 3.1f, 0});
    RunSeconds(2.6f);
    ASSERT_TRUE(Active("HUD/StuntCallout")) << Lines();
    EXPECT_TRUE(TextOf("HUD/StuntCallout/Title").starts_with("FLIP + AIR"))
        << TextOf("HUD/StuntCallout/Title");
    EXPECT_NE(TextOf("HUD/StuntCallout/Title").find("CLEAN LANDING"), std::string::npos);
    EXPECT_GT(t.Stuntscore, Stuntsettings{}.flipPoints);
    EXPECT_EQ(TextOf("HUD/StuntCallout/Score"),
              "+" + std::to_string(t.Stuntscore) + "   STUNTS " + std::to_string(t.Stuntscore));
    EXPECT_TRUE(Logged("Stunts: FLIP + AIR"));
    Body().velocity = {};  // short of the speed strip, whose push has its own call-out
    const int first = t.Stuntscore;
    RunSeconds(t.Calloutseconds);
    EXPECT_FALSE(Active("HUD/StuntCallout")) << "a short call-out";
    Throw(20, {"hop", {0, 5, 12}, 0, 0});
    RunSeconds(2);
    EXPECT_GT(t.Stuntscore, first) << "summed over the level";
    hud().Restartlevel();
    EXPECT_EQ(t.Stuntscore, 0) << "a restart starts the sum over";
}

// On its roof, the course puts the car back on its wheels where it lies, a little above the road: the
// crash landing scores nothing, nor does the drop.
TEST_F(Stunts, ACrashLandingAndThePutBackOnTheWheelsScoreNothing) {
    Start(1, "Car1");
    car()->airLeveling = car()->airControl = 0;
    Throw(20, {"half flip onto the roof", {0, 7, 8}, 1.9f, 0});
    RunSeconds(8);
    EXPECT_TRUE(Logged("Stunts: CRASH LANDING +0")) << Lines();
    EXPECT_TRUE(Logged("BACK ON YOUR WHEELS")) << "the course put it back";
    EXPECT_EQ(Stunttracker::Obj->Stuntscore, 0);
    EXPECT_GT(vehicleRoot().transform().up().y, 0.9f) << "on its wheels again";
}

TEST_F(Stunts, APutBackInTheAirIsNoJump) {
    Start(1, "Car1");
    Throw(20, {"hop", {0, 6, 12}, 0, 0});
    RunSeconds(0.4f);
    Key("R");  // back to the start, at rest on its wheels
    RunSeconds(2);
    EXPECT_EQ(Stunttracker::Obj->Stuntscore, 0) << Lines();
    EXPECT_FALSE(Logged("Stunts:"));
}

// Past level 4's first pendulum, its ball held still at the bottom of its swing: close and fast is a near
// miss, wide of it is not.
TEST_F(Stunts, PassingAHazardCloselyWithoutTouchingItIsANearMiss) {
    struct Case {
        const char* name;
        float side;  // metres from the ball's middle to the car's, across the road
        bool nearMiss;
    };
    for (Case c : {Case{"close", 2.3f, true}, Case{"wide", 5.0f, false}}) {
        SCOPED_TRACE(c.name);
        capture->Clear();
        Start(4, "Car1");
        eng::Object* pendulum = Find("Levels/Level4/Pendulum1");
        ASSERT_TRUE(pendulum);
        eng::Object* pivot = Find("Levels/Level4/Pendulum1/Pivot");
        eng::Tweens::Install(engine).Stop(*pivot);
        pivot->transform().SetLocalRotation(Quat::Identity());
        const Vec3 ball = Find("Levels/Level4/Pendulum1/Pivot/Ball")->transform().position();
        const eng::Transform& road = pendulum->transform();
        const Vec3 from =
            Vec3{ball.x, road.position().y + 0.1f, ball.z} + road.right() * c.side - road.forward() * 10;
        vehicleRoot().transform().SetPositionAndRotation(from, road.rotation());
        Body().velocity = road.forward() * 15;
        Body().angularVelocity = {};
        RunSeconds(1.5f);
        EXPECT_EQ(Logged("Stunts: NEAR MISS +250"), c.nearMiss) << Lines();
        EXPECT_EQ(Stunttracker::Obj->Stuntscore, c.nearMiss ? 250 : 0);
    }
}

}  // namespace
