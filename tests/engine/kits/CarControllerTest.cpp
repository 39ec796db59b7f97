// What the game asks of the car controller: dents and their exact repair, one damage report per
// deforming hit, the immediate reset, the top speed restore, and a disabled car that idles.
#include <cstring>

#include "engine/render/Mesh.h"
#include "tests/engine/kits/CarTestCar.h"

namespace eng::test {
namespace {

const CarTuning& kMiddle = kTunings[1];

// Holds the wall and the damage reports of the latest Crash() car, so that a test can compare what
// the listener heard with the car's own hitCount(), lastHit() and topSpeedKmh.
class CarControllerTest : public CarTest {
  protected:
    // A wall across +z at z, and the car a few metres before it running at speed towards it, heading
    // yawDeg from straight on.
    CarController* Crash(float z, float kmh, float yawDeg = 0) {
        // The wall is 0.5 deep, so for z = 6 its near face is at 5.75; the car's body box ends 2
        // ahead of its origin, which leaves 3.75 m to run.
        wall = Box("Wall", {0, 1.5f, z}, {30, 3, 0.5f});
        CarController* car = MakeCar(kMiddle, {0, 0, 0}, yawDeg);
        // Cleared before the new listener is added, because one test may crash several cars and
        // reads reports[0] as the first hit of the current one.
        reports.clear();
        car->onDamage.AddListener([this](float v) { reports.push_back(v); });
        // The car settles on its springs first; the launch speed is set after that and replaces
        // whatever speed the settling left.
        RunSeconds(1);
        const float yaw = yawDeg * kDeg2Rad;
        // Dividing by 3.6 turns km/h into m/s: 45 km/h is 12.5 m/s. The direction is the car's own
        // heading, so at yaw 40 it is (0.643, 0, 0.766) and the car doesn't start out sliding
        // sideways.
        car->rigidbody()->velocity = Vec3{std::sin(yaw), 0, std::cos(yaw)} * (kmh / 3.6f);
        return car;
    }
    static bool SameBytes(const MeshData& a, const MeshData& b) {
        // The size check comes first and short-circuits, so memcmp doesn't read past the shorter
        // array. Comparing bytes, not floats within a tolerance, is what makes the repair check
        // exact.
        return a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
               std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) == 0;
    }
    std::vector<float> reports;
    Object* wall = nullptr;
};

TEST_F(CarControllerTest, OneReportPerDeformingHitWithTheCosineOfItsAngle) {
    Ground();
    struct Case {
        const char* name;
        float kmh, yawDeg;
        int reports;
        float value;
    };
    // The speed into the wall differs from the speed driven: 60 km/h at 40° is 16.7 * 0.766 = 12.8
    // m/s, much like the head-on case, while 40 km/h at 85° is only 0.97 m/s and 5 km/h head on is
    // 1.4 m/s, and neither of those may report.
    const Case cases[] = {
        {"head on", 45, 0, 1, 1.0f},
        {"at an angle", 60, 40, 1, 0.766f},  // cos 40°
        {"a soft touch", 5, 0, 0, 0},
        {"glancing along it", 40, 85, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground();
        CarController* car = Crash(6, c.kmh, c.yawDeg);
        RunSeconds(2);
        ASSERT_EQ(static_cast<int>(reports.size()), c.reports);
        EXPECT_EQ(car->hitCount(), c.reports);
        if (c.reports) {
            EXPECT_NEAR(reports[0], c.value, 0.08f);
            EXPECT_FLOAT_EQ(car->lastHit().Value, reports[0]);
        }
        EXPECT_EQ(car->isDamaged(), c.reports > 0);
        engine.Destroy(&car->object());
        engine.Destroy(wall);
        Frames(1);
    }
}

TEST_F(CarControllerTest, ABodyOfSeveralCollidersStillReportsOnce) {
    Ground();
    wall = Box("Wall", {0, 1.5f, 6}, {30, 3, 0.5f});
    CarController* car = MakeCar(kMiddle);
    Object* cabin = car->object().CreateChild("Cabin");  // a second shape that meets the wall too
    auto* box = cabin->AddComponent<BoxCollider>();
    // This box spans y 1.05 to 1.55, on top of the body box that ends at 1.05, and its front is at
    // z = 1.8, 0.2 behind the nose.
    box->size = {1.6f, 0.5f, 2.0f};
    box->center = {0, 1.3f, 0.8f};
    int heard = 0;
    car->onDamage.AddListener([&](float) { ++heard; });
    RunSeconds(1);
    car->rigidbody()->velocity = {0, 0, 15};
    RunSeconds(2);
    EXPECT_EQ(heard, 1);
}

TEST_F(CarControllerTest, HitDentsTheBodyNearTheContactAndRepairRestoresItExactly) {
    struct Case {
        const char* name;
        bool ownMeshBefore;  // the body already showed a mesh of its own (tinted, say)
    };
    for (Case c : {Case{"shared mesh", false}, Case{"own mesh", true}}) {
        SCOPED_TRACE(c.name);
        Ground();
        CarController* car = Crash(6, 50);
        MeshFilter* body = car->bodyMesh.get();
        ASSERT_NE(body, nullptr);
        if (c.ownMeshBefore) {
            // Halving green sets the car's own mesh apart from the shared one, so a repair that
            // merely went back to the shared mesh would fail the byte comparison.
            for (Vertex& v : body->EditMesh().vertices)
                v.color.g *= 0.5f;
            body->MeshChanged();
        }
        // A copy, not a reference, because the crash changes the mesh that the body shows.
        const MeshData before = *body->shownMesh();
        RunSeconds(1.5f);
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_NE(body->ownMesh(), nullptr);
        const MeshData& dented = *body->ownMesh();
        // The middle of the nose (the bumper, by the library's car) is pushed in, by no more than the cap;
        // the tail, far from the wall, is untouched.
        auto nose = [](const MeshData& m) {
            // The furthest z among the points within 0.25 of the centre line and at heights 0.5 to
            // 0.74; -1e9 stands if no point lies there.
            float z = -1e9f;
            for (const Vertex& v : m.vertices)
                if (std::abs(v.position.x) < 0.25f && std::abs(v.position.y - 0.62f) < 0.12f)
                    z = std::max(z, v.position.z);
            return z;
        };
        MeshData surface = before;  // the same shape with points all over it
        // The undented mesh may have no point in the nose window, so its long edges are split
        // first; the window is 0.5 by 0.24, wider than the 0.2 limit.
        surface.SubdivideLongEdges(0.2f);
        const float pushed = nose(surface) - nose(dented);
        EXPECT_GT(pushed, 0.05f);
        EXPECT_LE(pushed, car->maxDent + 1e-4f);
        EXPECT_EQ(dented.boundsMin.z, before.boundsMin.z);
        EXPECT_GT(dented.vertices.size(), before.vertices.size());  // finer, so the panel bends

        // dented refers to the car's own mesh, which in the shared case is gone after this call,
        // so it must not be read below.
        car->Repair();
        EXPECT_FALSE(car->isDamaged());
        EXPECT_TRUE(SameBytes(*body->shownMesh(), before));
        EXPECT_EQ(body->ownMesh() != nullptr, c.ownMeshBefore);
        engine.Destroy(&car->object());
        engine.Destroy(wall);
        Frames(1);
    }
}

TEST_F(CarControllerTest, HitsLowerTheTopSpeedAndRepairOrRestoreBringsTheWakeValueBack) {
    Ground();
    CarController* car = Crash(6, 45);
    const float atWake = car->topSpeedAtWakeKmh;
    EXPECT_EQ(atWake, kMiddle.topSpeedKmh);
    RunSeconds(1.5f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(car->topSpeedKmh, atWake - car->topSpeedLossKmh * reports[0], 1e-3f);
    car->Repair();
    EXPECT_EQ(car->topSpeedKmh, atWake);
    // However often it is hit, it keeps most of its speed.
    for (int i = 0; i < 50; ++i) {
        // The nose is then at z = 4, 1.75 m from the wall, which 15 m/s covers in about 0.12 s, so
        // 0.6 s is enough for the hit.
        car->transform().SetPosition({0, 0, 2});
        car->rigidbody()->velocity = {0, 0, 15};
        RunSeconds(0.6f);
    }
    EXPECT_GT(reports.size(), 10u);
    EXPECT_GE(car->topSpeedKmh, atWake * car->minTopSpeedFraction - 1e-3f);
    car->topSpeedKmh = 90;  // the game may set it too
    car->RestoreTopSpeed();
    EXPECT_EQ(car->topSpeedKmh, atWake);
}

TEST_F(CarControllerTest, ResetStandsItUprightOnItsHeadingThreeUnitsUp) {
    Ground();
    CarController* car = MakeCar(kMiddle, {5, 0, 5});
    RunSeconds(1);
    struct Case {
        const char* name;
        Vec3 euler;
        float heading;
    };
    const Case cases[] = {
        {"on its roof", {0, 70, 180}, 70},
        {"on its side", {0, -30, 90}, 330},
        {"nose up", {-80, 10, 0}, 10},
        {"nose straight down", {90, 45, 0}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car->transform().SetPositionAndRotation({5, 1.5f, 5}, Quat::Euler(c.euler));
        car->rigidbody()->velocity = {3, 4, -2};
        car->rigidbody()->angularVelocity = {1, 2, 3};
        const Vec3 at = car->transform().position();
        const Vec3 f = car->transform().forward();
        const float heading = std::atan2(f.x, f.z) * kRad2Deg;
        car->ResetNow();
        EXPECT_NEAR(car->transform().position().y, at.y + 3, 1e-4f);
        EXPECT_NEAR(car->transform().position().x, at.x, 1e-4f);
        EXPECT_NEAR(car->transform().up().y, 1, 1e-4f);
        EXPECT_NEAR(Repeat(car->transform().eulerAngles().y, 360), Repeat(c.heading, 360), 0.5f);
        // Near vertical, the forward vector has hardly any horizontal part and atan2 gives no
        // usable heading. The two nose cases (|f.y| of 0.985 and 1) are therefore checked against
        // the table alone.
        if (std::abs(f.y) < 0.95f) {
            EXPECT_NEAR(DeltaAngle(heading, car->transform().eulerAngles().y), 0, 0.5f);
        }
        EXPECT_EQ(car->rigidbody()->velocity, Vec3{});
        EXPECT_EQ(car->rigidbody()->angularVelocity, Vec3{});
        Frames(1);  // the world takes the new pose and the still body
        // One 0.02 s step of gravity adds 9.81 * 0.02 = 0.196 m/s, which the limit of 0.25 allows.
        EXPECT_LT(car->rigidbody()->velocity.Length(), 0.25f);
        EXPECT_LT(car->rigidbody()->angularVelocity.Length(), 1e-3f);
    }
}

TEST_F(CarControllerTest, OnItsRoofItIsPutBackOnItsWheelsAfterAWhile) {
    Ground();
    CarController* car = MakeCar(kMiddle, {0, 2, 0});
    car->airLeveling = 0;  // it falls as it was put
    car->transform().SetEulerAngles({0, 40, 180});
    RunSeconds(1);
    ASSERT_LT(car->transform().up().y, -0.9f);  // landed on its roof
    // Ends 0.2 s short of selfRightSeconds counted from the drop, so it is too early even if the
    // time on its roof were counted from the start.
    RunSeconds(car->selfRightSeconds - 1.2f);
    EXPECT_LT(car->transform().up().y, -0.9f);  // not at once
    RunSeconds(2.5f);
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_TRUE(car->isGrounded());
    EXPECT_NEAR(DeltaAngle(car->transform().eulerAngles().y, 40), 0, 2);
}

TEST_F(CarControllerTest, DisabledItTakesNoInputIdlesAndRollsFreely) {
    Ground();
    CarController* car = MakeCar(kMiddle);
    car->listenToDevices = true;
    RunSeconds(1);
    engine.input().KeyDown("Up");
    RunSeconds(4);
    ASSERT_GT(car->forwardSpeed(), 10);
    // The key stays down from here until the end, so only the disabling can explain an empty
    // record, and enabling brings the throttle back without a new press.
    car->SetEnabled(false);
    const float rolling = car->forwardSpeed();
    RunSeconds(1);
    EXPECT_EQ(car->driverInput, VehicleInput{});
    EXPECT_EQ(car->engineRpm(), car->idleRpm);
    for (auto* w : {car->wheelFrontLeft.get(), car->wheelFrontRight.get(), car->wheelRearLeft.get(),
                    car->wheelRearRight.get()}) {
        EXPECT_EQ(w->motorTorque, 0);
        EXPECT_EQ(w->brakeTorque, 0);
    }
    EXPECT_GT(car->forwardSpeed(), rolling - 1);  // the key is still held, but nothing drives or brakes
    EXPECT_LT(car->forwardSpeed(), rolling + 0.01f);
    car->SetEnabled(true);
    RunSeconds(1);
    EXPECT_EQ(car->driverInput.throttle, 1);
    engine.input().KeyUp("Up");
}

TEST_F(CarControllerTest, ListeningCarsReadKeysControllerAndOnScreenButtonsScriptsWriteTheRecord) {
    Ground();
    CarController* car = MakeCar(kMiddle);
    car->listenToDevices = true;
    Frames(1);
    struct Case {
        const char* name;
        void (*press)(Input&, bool);
        VehicleInput expected;
    };
    const Case cases[] = {
        {"Up", [](Input& in, bool d) { d ? in.KeyDown("Up") : in.KeyUp("Up"); }, {.throttle = 1}},
        {"W", [](Input& in, bool d) { d ? in.KeyDown("W") : in.KeyUp("W"); }, {.throttle = 1}},
        {"Down", [](Input& in, bool d) { d ? in.KeyDown("Down") : in.KeyUp("Down"); }, {.brake = 1}},
        {"A", [](Input& in, bool d) { d ? in.KeyDown("A") : in.KeyUp("A"); }, {.steer = -1}},
        {"Right", [](Input& in, bool d) { d ? in.KeyDown("Right") : in.KeyUp("Right"); }, {.steer = 1}},
        {"Space",
         [](Input& in, bool d) { d ? in.KeyDown("Space") : in.KeyUp("Space"); },
         {.handBrake = true}},
        {"Shift",
         [](Input& in, bool d) { d ? in.KeyDown("Left Shift") : in.KeyUp("Left Shift"); },
         {.boost = true}},
        {"trigger", [](Input& in, bool d) { in.SetAxis(kThrottleAxis, d ? 0.5f : 0); }, {.throttle = 0.5f}},
        {"stick", [](Input& in, bool d) { in.SetAxis("Horizontal", d ? -0.25f : 0); }, {.steer = -0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.press(engine.input(), true);
        RunSeconds(1);  // the keyboard's axes ramp up
        EXPECT_EQ(car->driverInput, c.expected);
        c.press(engine.input(), false);
        RunSeconds(1);
        EXPECT_EQ(car->driverInput, VehicleInput{});
    }
    // A script takes over: the record is its own, whatever the keys say.
    car->listenToDevices = false;
    engine.input().KeyDown("Up");
    car->driverInput = {.brake = 0.5f, .steer = 2};  // out of range
    Frames(2);
    // Steer 2 is clamped to 1 while brake 0.5 is kept, and throttle stays 0 although Up is held.
    EXPECT_EQ(car->driverInput, (VehicleInput{.brake = 0.5f, .steer = 1}));
    engine.input().KeyUp("Up");
}

}  // namespace
}  // namespace eng::test
