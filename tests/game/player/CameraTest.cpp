// The chase camera's views, shots and approach; the orbit and fixed-offset cameras.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/player/Camfollow.h"
#include "game/player/Followcharacter.h"
#include "game/player/Orbitcam.h"
#include "game/player/PlayercontrolUI.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Object;
using eng::Vec3;

// Sets up a resting vehicle with its camera anchors and a chase camera aimed at it; each test then
// changes the one thing it examines.
class Cameras : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() {
        eng::RunRegistrations();
        eng::PhysicsWorld::RegisterComponents();
    }
    void SetUp() override {
        // Static fields such as PlayercontrolUI::_CheckVehilceref outlive a single test, so they
        // are cleared before this one fills them.
        eng::ResetClassWideFields();
        // There is no ground here; without gravity the vehicle stays at its place and the expected
        // positions hold.
        eng::PhysicsWorld::Install(engine).SetGravity({});
        // The player's vehicle: a body at rest, its record with the three anchors and a look target.
        vehicle = engine.CreateObject("Vehicle");
        vehicle->transform().SetPosition({0, 0, 100});
        body = vehicle->AddComponent<eng::Rigidbody>();
        auto* record = vehicle->AddComponent<CheckVehilcestatusnow>();
        // Anchors are children placed in local space, so they move and turn with the vehicle. With
        // the vehicle at z = 100, Campos stands at (0, 2, 94) in the world.
        auto anchor = [&](const char* name, Vec3 at) {
            Object* o = vehicle->CreateChild(name);
            o->transform().SetLocalPosition(at);
            return o;
        };
        record->Campos = anchor("Campos", {0, 2, -6});
        record->CamposLong = anchor("CamposLong", {0, 6, -14});
        record->CamposTop = anchor("CamposTop", {0, 18, -4});
        record->Lookobject = anchor("Look", {0, 1, 2});
        PlayercontrolUI::_CheckVehilceref = record;
        // The local variable hides the member of the same name, hence the explicit this.
        this->record = record;

        camera = engine.CreateObject("Main Camera")->AddComponent<Camfollow>();
        camera->Targetobj = record->Campos;
        camera->Lookobj = record->Lookobject;
        camera->_Thisrigidobj = body;
        // One frame lets the camera start up with its targets in place before a test touches it.
        Frames(1);
    }
    float TimeScale() { return engine.time().timeScale; }

    Object* vehicle = nullptr;
    eng::Rigidbody* body = nullptr;
    CheckVehilcestatusnow* record = nullptr;
    Camfollow* camera = nullptr;
};

// The fixture assigns neither the static Obj nor the marker, so both must come from the camera's
// own start.
TEST_F(Cameras, RegistersItselfAndMakesItsSideShotMarker) {
    EXPECT_EQ(Camfollow::Obj.get(), camera);
    ASSERT_TRUE(camera->Cameraforwardpos);
    EXPECT_EQ(camera->Cameraforwardpos->name, "Camerforward");
}

TEST_F(Cameras, ViewModesChaseTheirAnchorsOfThePlayersVehicle) {
    struct Case {
        int view;
        const char* anchor;
        int viewAfter;
    };
    // View -1 is the one that changes: it comes back as 0 and uses the ordinary anchor.
    const Case cases[] = {
        {1, "CamposLong", 1}, {3, "CamposTop", 3}, {-1, "Campos", 0},
        {0, "Campos", 0},     {2, "Campos", 2},  // the side shot keeps its target and only turns
    };
    for (const Case& c : cases) {
        // Starting from Campos each time keeps the anchor chosen by one case from passing for the
        // result of the next.
        camera->Targetobj = record->Campos;
        camera->Camview = c.view;
        Frames(1);
        EXPECT_EQ(camera->Targetobj->name, c.anchor) << c.view;
        EXPECT_EQ(camera->Camview, c.viewAfter) << c.view;
    }
    // Without a vehicle record the views keep whatever target they had.
    PlayercontrolUI::_CheckVehilceref = nullptr;
    // View 3 picked CamposTop in the table above; with the record gone, the target stays at the
    // Campos left by the last case.
    camera->Camview = 3;
    Frames(1);
    EXPECT_EQ(camera->Targetobj->name, "Campos");
}

TEST_F(Cameras, ShotsSlowTimeForTheirScaledDurations) {
    struct Case {
        const char* op;
        float scale;
        float scaledSeconds;
        int view;
    };
    // Both shots are called by name through CallOp, and each must put the view and the time scale
    // back by itself.
    for (Case c : {Case{"Changecameranow", 0.15f, 0.75f, 2}, Case{"FinishCam", 0.3f, 0.5f, 1}}) {
        camera->Camview = 0;
        ASSERT_TRUE(camera->CallOp(c.op));
        EXPECT_EQ(TimeScale(), c.scale) << c.op;
        EXPECT_EQ(camera->Camview, c.view) << c.op;
        // The shot's length is counted in slowed time, so it lasts longer in real time: 0.75 /
        // 0.15 = 5 and 0.5 / 0.3 = 1.67. The checks fall 0.1 s before and 0.1 s after that moment.
        const float real = c.scaledSeconds / c.scale;  // 5 s and about 1.7 s
        RunSeconds(real - 0.1f);
        EXPECT_EQ(TimeScale(), c.scale) << c.op;
        RunSeconds(0.2f);
        EXPECT_EQ(TimeScale(), 1.0f) << c.op;
        EXPECT_EQ(camera->Camview, 0) << c.op;
    }
}

TEST_F(Cameras, SideShotJumpsBesideTheAnchorAndLooksAtIt) {
    // The anchor is at (0, 2, 94), so the shot is taken from (3, 2, 109), ahead of the vehicle and
    // to one side. The position is checked before any frame runs, which shows that the call itself
    // makes the jump.
    const Vec3 anchor = camera->Targetobj->transform().position();
    camera->Changecameranow();
    EXPECT_EQ(camera->transform().position(), (anchor + Vec3{3, 0, 15}));
    EXPECT_EQ(camera->Cameraforwardpos->transform().position(), (anchor + Vec3{3, 0, 15}));
    Frames(1);
    EXPECT_EQ(camera->transform().position(), (anchor + Vec3{3, 0, 15})) << "it stays put";
    EXPECT_GT(Dot(camera->transform().forward(), (anchor - camera->transform().position()).Normalized()),
              0.999f);
}

TEST_F(Cameras, ClosesInFastAtLowSpeedThenKeepsPaceWithTheVehicle) {
    struct Case {
        float vehicleSpeed;
        float approach;  // units a second
        bool hold;
    };
    // Speed 5 still belongs to the fast approach and 6 is just past the limit, where the rate
    // becomes twice the vehicle's speed: 12 for 6, 40 for 20. The last case holds the camera in
    // place.
    for (Case c : {Case{0, 50, false}, Case{5, 50, false}, Case{6, 12, false}, Case{20, 40, false},
                   Case{0, 0, true}}) {
        camera->dontfollownow = c.hold;
        // The start is nearly 300 units from the anchor, so no step can reach it and be cut short.
        camera->transform().SetPosition({0, 0, -200});
        camera->transform().SetRotation({});
        body->velocity = {0, 0, c.vehicleSpeed};
        camera->Cam();  // one step of the chase, outside the frame loop
        // A step lasts 0.02 s, so a rate of 50 moves the camera 1 unit and a rate of 12 moves it
        // 0.24.
        EXPECT_NEAR((camera->transform().position() - Vec3{0, 0, -200}).Length(), c.approach * 0.02f, 1e-3f)
            << c.vehicleSpeed;
        // Speed follows the vehicle even while the camera is held: the last case expects 50
        // although nothing moves.
        EXPECT_NEAR(camera->Speed, c.vehicleSpeed > 5 ? 2 * c.vehicleSpeed : 50, 1e-4f);
        EXPECT_GT(camera->transform().forward().z, 0.99f) << "turned towards the look target";
    }
}

TEST_F(Cameras, FollowObjectTrailsTheBodysHeadingAndPitch) {
    Object* follow = engine.CreateObject("Followobj");
    camera->Followobj = follow;
    vehicle->transform().SetRotation(eng::Quat::Euler(10, 90, 25));
    Frames(1);
    // The position is taken over at once, within one frame, whereas the rotation eases in and gets
    // 200 frames to settle.
    EXPECT_EQ(follow->transform().position(), body->position());
    for (int i = 0; i < 200; ++i)
        Frames(1);
    Vec3 e = follow->transform().eulerAngles();
    EXPECT_NEAR(e.x, 10, 0.5f);
    EXPECT_NEAR(e.y, 90, 0.5f);
    // Euler angles may come back just under 360; the remainder turns 359.9 into -0.1, so a tiny
    // negative roll still counts as zero. The body itself is rolled by 25.
    EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, 0.5f) << "never the roll";
    EXPECT_NEAR(camera->xrotvalue, 10, 0.01f);
}

TEST_F(Cameras, CharacterFollowSitsAtItsOffsetAndLooksDown) {
    Object* walker = engine.CreateObject("Lookobj");
    walker->transform().SetPosition({1, 0, 1});
    camera->Playerobj = walker;
    camera->PlayercharDistance = -4;
    camera->playercharXvalue = 4;
    // Called directly, so the result is read before the ordinary chase can move the camera again.
    camera->LateUpdateMeChar();
    // From the walker at (1, 0, 1), x is 1 + 4 and z is 1 - (-4): the distance is subtracted, so a
    // negative one puts the camera on the +z side. The height is 5 above the walker.
    EXPECT_EQ(camera->transform().position(), (Vec3{5, 5, 5}));
    EXPECT_GT(Dot(camera->transform().forward(), (Vec3{-4, -5, -4}).Normalized()), 0.999f);

    auto* fixed = engine.CreateObject("Fixed")->AddComponent<Followcharacter>();
    fixed->Targetobj = walker;
    Frames(1);
    // With its fields left at their defaults, this camera stands 5 above its target and 5 behind
    // it along z.
    EXPECT_EQ(fixed->transform().position(), (Vec3{1, 5, -4}));
    EXPECT_GT(Dot(fixed->transform().forward(), (Vec3{0, -5, 5}).Normalized()), 0.999f);
}

TEST_F(Cameras, OrbitKeepsItsPitchAndRadiusInsideTheLimits) {
    auto* orbit = engine.CreateObject("Orbit")->AddComponent<Orbitcam>();
    orbit->target = vehicle;
    struct Case {
        float dragY, scroll;
        float pitch, radius;
    };
    // Dragging down pitches up (y grows with -dy); scrolling towards you zooms out.
    for (Case c : {Case{-100000, 0, 80, 5}, Case{100000, 0, -20, 5}, Case{0, -100, -20, 15},
                   Case{0, 100, -20, 0.5f}}) {
        engine.input().TouchDown(0, {500, 500});
        // The touch gets a frame of its own before it moves, so that the next frame sees a drag
        // from a known start.
        Frames(1);
        engine.input().TouchMove(0, {500, 500 + c.dragY});
        engine.input().Scroll(c.scroll);
        Frames(1);
        engine.input().TouchUp(0, {500, 500 + c.dragY});
        Frames(2);
        // Exact comparison works because the huge drags and scrolls end on the limits themselves:
        // pitch -20 to 80, radius 0.5 to 15.
        EXPECT_EQ(orbit->y, c.pitch);
        EXPECT_EQ(orbit->distance, c.radius);
        EXPECT_NEAR(Distance(orbit->transform().position(), vehicle->transform().position()), c.radius,
                    1e-3f);
    }
    // The bounds of ±500 are too wide to cut anything, so this shows the wrapping alone: -400 +
    // 360 = -40 and 370 - 360 = 10.
    EXPECT_EQ(Orbitcam::ClampAngle(-400, -500, 500), -40.0f);
    EXPECT_EQ(Orbitcam::ClampAngle(370, -500, 500), 10.0f);
}

}  // namespace
