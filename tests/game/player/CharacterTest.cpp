// The character on foot, from its real template on a test ground: the stick's speed and heading, the
// walking axes, the obstacle stop, jumps, falls, what stops it, and what it walks into.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/GetVehicle.h"
#include "game/level/UIcontrols.h"
#include "game/menus/Menupage.h"
#include "game/player/Camfollow.h"
#include "game/player/Charactercontrol.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Object;
using eng::Vec3;

class Character : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() {
        eng::PhysicsWorld::RegisterComponents();
        eng::RegisterUiTypes();
        eng::RegisterRenderTypes();
        eng::RegisterAnimTypes();
        eng::RunRegistrations();
    }
    void SetUp() override {
        eng::ResetClassWideFields();
        eng::Preferences::Install(engine, dataDir.path());
        eng::SceneManager::Install(engine, leveltest::AssetsDir());
        eng::PhysicsWorld::Install(engine);
        eng::AnimatorSystem::Install(engine).SetControllers(eng::AssetReader::Open(leveltest::AssetsDir()),
                                                            "animators");
        Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        camera = engine.CreateObject("Camera")->AddComponent<Camfollow>();
        const Object* tmpl = eng::Resources::Load(engine, "prefabs/Character");
        ASSERT_TRUE(tmpl);
        me = engine.Instantiate(*tmpl, {0, 0, 0}, eng::Quat::Identity())->GetComponent<Charactercontrol>();
        ASSERT_TRUE(me);
        me->PlayerInsidevehicle = me->Enterintovehicle = false;  // on foot for these tests
        Frames(10);
        ASSERT_TRUE(me->controller->isGrounded());
    }
    Object* Box(const char* name, Vec3 at, Vec3 size, const char* tag = nullptr, bool trigger = false) {
        Object* o = engine.CreateObject(name);
        o->transform().SetPosition(at);
        if (tag) o->tag = tag;
        auto* box = o->AddComponent<eng::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    void Stick(float x, float y) {
        engine.input().SetAxis("Horizontal", x);
        engine.input().SetAxis("Vertical", y);
    }
    Vec3 Where() const { return me->transform().position(); }
    eng::Animator& anim() { return *me->_Thisanim; }

    Camfollow* camera = nullptr;
    Charactercontrol* me = nullptr;
};

TEST_F(Character, TheStickSetsSpeedAndHeadingFromTheCamera) {
    struct Case {
        const char* name;
        float x, y;
        float before;  // applyspeed before the step
        float speed;
        float heading;  // of the stick, before the camera's yaw
    };
    const Case cases[] = {
        {"walk right", 0.3f, 0, 0, 2, 90},
        {"run right", 0.8f, 0, 0, 5, 90},
        {"run left", -0.8f, 0, 0, 5, -90},
        {"walk down", 0, -0.3f, 0, 2, 180},
        {"a nudge: stand, but turn", 0.1f, 0.1f, 5, 0, 45},
        {"exactly half up keeps a walk", 0, 0.5f, 2, 2, 0},
        {"exactly half up keeps standing", 0, 0.5f, 0, 0, 0},
        {"released", 0, 0, 5, 0, 0},
    };
    for (float yaw : {0.0f, 30.0f}) {
        camera->transform().SetEulerAngles({10, yaw, 0});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " with the camera at " + std::to_string(yaw));
            me->applyspeed = c.before;
            Stick(c.x, c.y);
            Frames(1);
            EXPECT_EQ(me->applyspeed, c.speed);
            EXPECT_NEAR(me->Yrot, c.heading + yaw, 1e-3f);
        }
    }
    // The character moves along the stick at the stick's share of the speed, and turns to its heading.
    camera->transform().SetEulerAngles({10, 0, 0});
    const Vec3 start = Where();
    Stick(0.3f, 0);
    RunSeconds(1);
    const Vec3 moved = Where() - start;
    EXPECT_NEAR(moved.x, 0.3f * 2 * 1, 0.05f);
    EXPECT_NEAR(moved.z, 0, 0.01f);
    EXPECT_NEAR(me->transform().eulerAngles().y, 90, 1);
}

TEST_F(Character, TheWalkingAxisTurnsTheStickOntoTheWorld) {
    struct Case {
        Directionenum axis;
        Vec3 up, right;  // where stick up and stick right walk
    };
    const Case cases[] = {{Directionenum::forward, {0, 0, 1}, {1, 0, 0}},
                          {Directionenum::Reverse, {0, 0, -1}, {-1, 0, 0}},
                          {Directionenum::left, {-1, 0, 0}, {0, 0, 1}},
                          {Directionenum::Right, {1, 0, 0}, {0, 0, -1}}};
    for (const Case& c : cases) {
        me->_Directionenum = c.axis;
        for (auto [stick, expected] :
             {std::pair{eng::Vec2{0, 1}, c.up}, std::pair{eng::Vec2{1, 0}, c.right}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.axis)) + (stick.y > 0 ? " up" : " right"));
            const Vec3 start = Where();
            Stick(stick.x, stick.y);
            RunSeconds(0.5f);
            Vec3 d = Where() - start;
            d.y = 0;
            EXPECT_NEAR(d.x, expected.x * 2.5f, 0.2f);
            EXPECT_NEAR(d.z, expected.z * 2.5f, 0.2f);
        }
    }
}

TEST_F(Character, StopsInFrontOfAWallButWalksIntoAStar) {
    Stick(0, 1);
    RunSeconds(0.3f);  // facing the wall
    Box("Wall", Where() + Vec3{0, 1, 1.0f}, {4, 2, 0.2f});
    RunSeconds(1);
    EXPECT_EQ(me->applyspeed, 0);
    const float stopped = Where().z;
    RunSeconds(0.5f);
    EXPECT_NEAR(Where().z, stopped, 1e-3f) << "the stick does not push it on";

    // A star and its HUD: a trigger ahead is walked into, and counted once though two colliders meet it.
    engine.input().SetAxis("Vertical", 0);
    Frames(2);
    me->transform().SetPosition({20, 0, 0});
    auto* hud = engine.CreateObject("HUD")->AddComponent<UIcontrols>();
    Object* icon = engine.CreateObject("Star1");
    icon->SetActive(false);
    hud->Stars = {icon};
    Object* star = Box("Star", {20, 1.2f, 4}, {1, 1, 1}, "Star", true);
    Stick(0, 1);
    RunSeconds(1.5f);
    EXPECT_GT(Where().z, 4.0f) << "a star does not stop the walk";
    EXPECT_FALSE(star->activeSelf());
    EXPECT_EQ(hud->CollectedStars, 1);
    EXPECT_TRUE(icon->activeSelf());
}

TEST_F(Character, TJumpsOnlyFromTheGroundTheButtonAlsoInTheAir) {
    const float ground = Where().y;
    engine.input().KeyDown("T");
    Frames(1);
    engine.input().KeyUp("T");
    RunSeconds(0.3f);
    const float up = Where().y;
    EXPECT_GT(up, ground + 0.5f);
    EXPECT_TRUE(anim().IsInState("Jump"));
    // T again in the air: no second jump.
    const float speedBefore = me->moveDirection.y;
    engine.input().KeyDown("T");
    Frames(1);
    engine.input().KeyUp("T");
    EXPECT_LT(me->moveDirection.y, speedBefore);
    // The button jumps at any time.
    me->JumpNow();
    EXPECT_EQ(me->moveDirection.y, me->jumpSpeed);
    // A jump's peak: v² / 2g above the ground, with T's jump and the button's stacked.
    float peak = 0;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        peak = std::max(peak, Where().y);
    }
    EXPECT_GT(peak, up + 1.0f);
    EXPECT_NEAR(Where().y, ground, 0.1f) << "and back on the ground";
    EXPECT_TRUE(me->controller->isGrounded());
}

TEST_F(Character, ADeepDropStartsTheFallOnceAndLandingEndsIt) {
    struct Case {
        float drop;
        bool falls;
    };
    for (Case c : {Case{1.5f, false}, Case{6, true}}) {
        SCOPED_TRACE(c.drop);
        // A ledge the character walks off.
        Object* ledge = Box("Ledge", {0, c.drop - 0.5f, 100}, {4, 1, 4});
        me->transform().SetPosition({0, c.drop, 100});
        Stick(0, 0);
        RunSeconds(0.5f);
        int falls = 0;
        bool wasFalling = false;
        Stick(0, 1);
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            const bool falling = anim().IsInState("Fall");
            falls += falling && !wasFalling;
            wasFalling = falling;
        }
        EXPECT_EQ(falls, c.falls ? 1 : 0);
        EXPECT_TRUE(me->controller->isGrounded());
        EXPECT_FALSE(anim().GetBool("Fall")) << "landing clears it";
        EXPECT_FALSE(anim().IsInState("Fall"));
        engine.Destroy(ledge);
        Stick(0, 0);
        Frames(1);
    }
}

TEST_F(Character, NothingMovesItWhileRidingGettingInOrAfterTheLevel) {
    struct Case {
        const char* name;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"riding", [&](bool on) { me->PlayerInsidevehicle = on; }},
        {"getting in", [&](bool on) { me->Enterintovehicle = on; }},
        {"left for the fail screen", [](bool on) { Menupage::Isfromelevelfail = on; }},
        {"left for the complete screen", [](bool on) { Menupage::Isfromlevelcomplete = on; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(true);
        const Vec3 start = Where();
        Stick(1, 1);
        RunSeconds(0.5f);
        EXPECT_LT((Where() - start).Length(), 1e-4f);
        c.set(false);
        RunSeconds(0.2f);
        EXPECT_GT((Where() - start).Length(), 0.1f) << "and it walks again afterwards";
        Stick(0, 0);
        Frames(1);
    }
}

// What it walks into, each rule on its own trigger, as the physics reports them.
TEST_F(Character, TheTriggerTable) {
    Stick(0, 0);
    auto* hud = engine.CreateObject("HUD")->AddComponent<UIcontrols>();
    hud->savepointobj = engine.CreateObject("SavepointReached");
    hud->savepointobj->SetActive(false);
    auto trigger = [&](const char* tag) {
        Object* o = engine.CreateObject(tag);
        o->tag = tag;
        return o->AddComponent<eng::BoxCollider>();
    };
    // A vehicle's get-in volume names its record, and only the first; leaving forgets it.
    Object* vehicle = engine.CreateObject("Vehicle");
    auto* record = vehicle->AddComponent<CheckVehilcestatusnow>();
    Object* getIn = vehicle->CreateChild("GetIn");
    getIn->tag = "CheckVehicle";
    auto* volume = getIn->AddComponent<eng::BoxCollider>();
    auto* other = engine.CreateObject("Other")->AddComponent<CheckVehilcestatusnow>();
    Object* otherIn = other->object().CreateChild("GetIn");
    otherIn->tag = "CheckVehicle";
    auto* otherVolume = otherIn->AddComponent<eng::BoxCollider>();
    me->OnTriggerEnter(*volume);
    me->OnTriggerEnter(*otherVolume);
    EXPECT_EQ(Charactercontrol::_CheckVehilceref.get(), record);
    me->OnTriggerExit(*volume);
    EXPECT_FALSE(Charactercontrol::_CheckVehilceref);
    me->OnTriggerEnter(*volume);
    me->Enterintovehicle = true;  // getting in switches the volume off under the character
    me->OnTriggerExit(*volume);
    EXPECT_EQ(Charactercontrol::_CheckVehilceref.get(), record);
    me->Enterintovehicle = false;

    // The walking axis and the camera's offset behind the character.
    struct Axis {
        const char* tag;
        Directionenum axis;
        float distance, x;
    };
    for (Axis a : {Axis{"CharacterLeft", Directionenum::left, 0, 4},
                   Axis{"CharacterRight", Directionenum::Right, 0, -4},
                   Axis{"CharacterReverse", Directionenum::Reverse, -4, 0},
                   Axis{"CharacterForward", Directionenum::forward, 4, 0}}) {
        SCOPED_TRACE(a.tag);
        me->OnTriggerEnter(*trigger(a.tag));
        EXPECT_EQ(me->_Directionenum, a.axis);
        EXPECT_EQ(camera->PlayercharDistance, a.distance);
        EXPECT_EQ(camera->playercharXvalue, a.x);
    }

    // A save point on foot is shown but moves no vehicle's respawn.
    me->OnTriggerEnter(*trigger("Savepoint"));
    EXPECT_TRUE(hud->savepointobj->activeSelf());

    // The side shot.
    me->OnTriggerEnter(*trigger("Camerachange"));
    EXPECT_EQ(camera->Camview, 2);
    EXPECT_FLOAT_EQ(engine.time().timeScale, Camfollow::kSideShotScale);
    engine.time().timeScale = 1;

    // A crash zone on foot takes the character's controller away and ends the level.
    me->OnTriggerEnter(*trigger("Crash"));
    EXPECT_FALSE(me->controller->enabled());
    EXPECT_TRUE(Menupage::Isfromelevelfail) << "the fail screen opened";
}

TEST_F(Character, WithIkOnTheHandsReachForTheirTargets) {
    Stick(0, 0);
    Frames(2);
    const Vec3 left = me->Lefthandpos->transform().position();
    const auto& arm = anim().armPose(eng::AvatarIKGoal::LeftHand);
    EXPECT_GT((arm.hand - left).Length(), 0.2f) << "off: the arms hang";
    me->ikActive = true;
    Frames(2);
    EXPECT_EQ(anim().GetIKPositionWeight(eng::AvatarIKGoal::LeftHand), 1);
    EXPECT_LT((anim().armPose(eng::AvatarIKGoal::LeftHand).hand - left).Length(), 0.02f);
    EXPECT_LT((anim().armPose(eng::AvatarIKGoal::RightHand).hand - me->Righthandpos->transform().position())
                  .Length(),
              0.02f);
    // The drawn forearm points from the elbow to the hand.
    Object* forearm = engine.Find("Character/Model/Hips/Torso/UpperArmLeft/LowerArmLeft");
    ASSERT_TRUE(forearm);
    const auto& pose = anim().armPose(eng::AvatarIKGoal::LeftHand);
    const Vec3 along = forearm->transform().rotation() * Vec3{0, -1, 0};
    const Vec3 wanted = (pose.hand - pose.elbow) * (1 / (pose.hand - pose.elbow).Length());
    EXPECT_GT(along.x * wanted.x + along.y * wanted.y + along.z * wanted.z, 0.99f);
}

TEST_F(Character, AVehicleOfferShowsItsVehicleOnlyOnceItIsThere) {
    Object* point = engine.CreateObject("PickUp");
    point->tag = "GetVehicle";
    auto* offer = point->AddComponent<GetVehicle>();
    auto* volume = point->AddComponent<eng::BoxCollider>();
    offer->CancelInvoke();  // the test places the vehicle itself
    // Walked in before the vehicle was placed: nothing happens and the offer stays.
    me->OnTriggerEnter(*volume);
    EXPECT_EQ(me->_Getvehicleref.get(), offer);
    EXPECT_TRUE(point->activeSelf());
    // Placed meanwhile (and about to hide): the button brings it, and it stays.
    Object* vehicle = engine.CreateObject("Vehicle");
    offer->Vehilceobj = vehicle;
    offer->Invoke("Makeitfalse", 0.5f);
    me->GetVehicleNow();
    EXPECT_TRUE(vehicle->activeSelf());
    EXPECT_FALSE(point->activeSelf());
    RunSeconds(1);
    EXPECT_TRUE(vehicle->activeSelf()) << "taking it cancels its hiding";
    // With no offer in reach the button does nothing.
    me->_Getvehicleref = nullptr;
    me->GetVehicleNow();
}

}  // namespace
