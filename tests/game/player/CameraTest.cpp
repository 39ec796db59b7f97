// The chase camera's views, shots and approach; the orbit and fixed-offset cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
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

TEST_F(Cameras, TheFinishShotSlowsTimeForItsScaledDuration) {
    ASSERT_TRUE(camera->CallOp("FinishCam"));
    EXPECT_EQ(TimeScale(), 0.3f);
    EXPECT_EQ(camera->Camview, 1);
    // 0.5 s of scaled time is about 1.7 s of real time: past the far shots' limit, and not cut short.
    RunSeconds(0.5f / 0.3f - 0.1f);
    EXPECT_EQ(TimeScale(), 0.3f);
    EXPECT_EQ(camera->Camview, 1);
    RunSeconds(0.2f);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(camera->Camview, 0);
}

// The side shot and the course's long and top views end once the player steers, or after 1.5 s of real
// time, whichever is first; the slow motion that came with them ends too, and the chase takes the normal
// anchor again.
TEST_F(Cameras, FarShotsEndWhenThePlayerSteersOrAfterTheirTime) {
    struct Case {
        const char* shot;
        std::function<void()> start;
        bool steer;
    };
    auto courseView = [&](int view, float scale) {
        return [=, this] {
            camera->Camview = view;
            engine.time().timeScale = scale;
        };
    };
    const Case cases[] = {
        {"side shot", [&] { camera->Changecameranow(); }, false},
        {"side shot", [&] { camera->Changecameranow(); }, true},
        {"long view", courseView(1, 0.3f), false},
        {"long view", courseView(1, 0.3f), true},
        {"top view", courseView(3, 1), false},
        {"top view", courseView(3, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shot) + (c.steer ? ", steered" : ", left alone"));
        camera->Camview = 0;
        camera->Targetobj = record->Campos;
        engine.time().timeScale = 1;
        Frames(1);
        c.start();
        const int view = camera->Camview;
        Frames(10);
        EXPECT_EQ(camera->Camview, view) << "a shot is seen first";
        if (c.steer) {
            engine.input().KeyDown("Right");
            Frames(2);
            engine.input().KeyUp("Right");
        } else {
            // Real time: the frames of 1/50 s count whatever the time scale.
            Frames(static_cast<int>(1.5f / 0.02f) - 14);
            EXPECT_EQ(camera->Camview, view) << "still within its 1.5 s";
            Frames(6);
        }
        Frames(1);
        EXPECT_EQ(camera->Camview, 0);
        EXPECT_EQ(camera->Targetobj->name, "Campos");
        EXPECT_EQ(TimeScale(), 1.0f);
    }
    // The side shot's own timed end finds nothing left to end.
    RunSeconds(6);
    EXPECT_EQ(camera->Camview, 0);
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

// Whatever stands between the vehicle and the camera's anchor, if it is static (the ground, a rock, the
// road, a prop that moves on its own, a ring's tube), the camera stops in front of it; what moves by
// physics, triggers and the vehicle's own body do not stop it.
TEST_F(Cameras, TheChaseIsHeldOutOfStaticGeometry) {
    struct Case {
        const char* what;
        Vec3 at, size;
        enum { Static, Kinematic, Dynamic, Trigger, CameraOnly, OwnBody, Nothing } kind;
        bool holds;
    };
    // The anchor is 6 m behind and 2 m above the vehicle at (0, 0, 100); the camera keeps its view clear from
    // above the vehicle's roof.
    const Case cases[] = {
        {"a rock behind the vehicle", {0, 1.5f, 97}, {6, 3, 1}, Case::Static, true},
        {"ground over the anchor", {0, 1.5f, 90}, {40, 3, 16}, Case::Static, true},
        {"a swinging prop", {0, 1.5f, 97}, {6, 3, 1}, Case::Kinematic, true},
        {"a ring's tube", {0, 1.5f, 97}, {6, 3, 1}, Case::CameraOnly, true},
        {"a loose brick", {0, 1.5f, 97}, {6, 3, 1}, Case::Dynamic, false},
        {"a save point", {0, 1.5f, 97}, {6, 3, 1}, Case::Trigger, false},
        {"the vehicle's own body", {0, 1, 99}, {2, 1.5f, 4}, Case::OwnBody, false},
        {"open road", {}, {}, Case::Nothing, false},
    };
    const Vec3 anchor = record->Campos->transform().position();
    const Vec3 pivot = body->position() + Vec3{0, Camfollow::kPivotHeight, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* block = nullptr;
        if (c.kind == Case::OwnBody) {
            block = vehicle->CreateChild("Body");
            block->AddComponent<eng::BoxCollider>()->size = c.size;
            block->transform().SetPosition(c.at);
        } else if (c.kind != Case::Nothing) {
            block = engine.CreateObject("Block");
            block->transform().SetPosition(c.at);
            auto* box = block->AddComponent<eng::BoxCollider>();
            box->size = c.size;
            box->isTrigger = c.kind == Case::Trigger;
            if (c.kind == Case::CameraOnly) block->SetLayer(Camfollow::kCameraOnlyLayer);
            if (c.kind == Case::Kinematic || c.kind == Case::Dynamic)
                block->AddComponent<eng::Rigidbody>()->isKinematic = c.kind == Case::Kinematic;
        }
        camera->transform().SetPosition(anchor);
        Frames(1);
        const Vec3 at = camera->transform().position();
        if (c.holds) {
            // In front of the near face (z 97.5 for the boxes, 98 for the ground's end), on the line.
            const float nearFace = c.at.z + c.size.z / 2;
            EXPECT_GT(at.z, nearFace + 0.2f);
            EXPECT_LT(at.z, 99.9f);
            const Vec3 along = (anchor - pivot).Normalized();
            EXPECT_LT(Cross(at - pivot, along).Length(), 0.05f) << "on the way from the vehicle";
        } else {
            EXPECT_LT(Distance(at, anchor), 0.01f);
        }
        if (block) engine.Destroy(block);
        Frames(1);
    }
    // A ring's tube stops nothing but the camera.
    auto* world = engine.Get<eng::PhysicsWorld>();
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_TRUE(world->GetIgnoreLayerCollision(Camfollow::kCameraOnlyLayer, layer)) << layer;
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
