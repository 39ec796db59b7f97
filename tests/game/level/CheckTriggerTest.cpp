// The course rules of CheckTrigger, one small course object a row, on a vehicle of a body and its rules
// with a HUD, a camera and a control panel around it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Preferences.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/level/CheckTrigger.h"
#include "game/level/PlayEffects.h"
#include "game/level/UIcontrols.h"
#include "game/level/Wallsetup.h"
#include "game/player/Camfollow.h"
#include "game/player/Charactercontrol.h"
#include "game/player/PlayercontrolUI.h"
#include "game/props/MovingSphere.h"
#include "game/props/RotateAngle.h"
#include "game/props/moveObject2.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Object;
using eng::Vec3;

// Most tests call the trigger handler by hand through Enter, so a check can follow in the next
// statement without a physics step. The last two tests instead give the body a speed and let the
// physics find the overlaps, because they are about several colliders meeting one trigger.
class Course : public eng::test::EngineFixture {
  public:  // the cases of a table reach in
    static void SetUpTestSuite() {
        eng::PhysicsWorld::RegisterComponents();
        eng::RegisterUiTypes();
        eng::RunRegistrations();
    }
    // The services are installed once per test and Build comes last, since it creates components
    // that work with them. A table test calls Build again for each row without installing anything
    // anew.
    void SetUp() override {
        eng::Preferences::Install(engine, dataDir.path());
        eng::PhysicsWorld::Install(engine);
        eng::Tweens::Install(engine);
        Build();
    }
    // A fresh vehicle, HUD, camera and panel, in place of whatever the last case left.
    void Build() {
        // Old objects go before the new ones are made, so that no second HUD or vehicle is left in
        // the scene. The class-wide fields and the time scale belong to no scene object and need
        // their own reset: the Camerachange row, for one, leaves the game at 0.15. The fixture's
        // pointers are stale from here until they are set again below.
        engine.DestroySceneObjects();
        eng::ResetClassWideFields();
        engine.time().timeScale = 1;
        Object* hudObj = engine.CreateObject("HUD");
        hud = hudObj->AddComponent<UIcontrols>();
        // The HUD's parts start switched off, so finding one active later proves that a rule lit
        // it.
        hud->Starparticle = Child(hudObj, "Burst", false);
        hud->savepointobj = Child(hudObj, "Saved", false);
        hud->Showlevelfailobj = Child(hudObj, "Fail", false);
        hud->Levelcompleteobj = Child(hudObj, "Complete", false);
        // Names count from 1 and the list from 0: Stars[0] is "Star1", the icon of the first star
        // picked up.
        for (int i = 0; i < 3; ++i)
            hud->Stars.emplace_back(Child(hudObj, "Star" + std::to_string(i + 1), false));
        hud->CarCanvas = engine.CreateObject("CarControls")->AddComponent<eng::Canvas>();
        hud->BikercontrolCanvas = engine.CreateObject("BikeControls")->AddComponent<eng::Canvas>();
        cam = engine.CreateObject("Camera")->AddComponent<Camfollow>();
        Object* panel = engine.CreateObject("Panel");
        // The joystick starts switched on, unlike the HUD's parts, because the crash and the
        // finish are seen by its going off.
        panel->AddComponent<PlayercontrolUI>()->Joystickcontrol = joystick = Child(panel, "Joystick", true);
        vehicle = engine.CreateObject("Vehicle");
        vehicle->transform().SetPosition({0, 0.5f, 0});
        body = vehicle->AddComponent<eng::Rigidbody>();
        // There is no ground in this scene; without gravity the vehicle keeps its height and
        // passes through the volumes at the speed a test gives it.
        body->useGravity = false;
        vehicle->AddComponent<eng::BoxCollider>()->size = {2, 1, 4};
        rules = vehicle->AddComponent<CheckTrigger>();
        // One frame lets the new components wake and start before a test calls into them.
        Frames(1);
    }

    Object* Child(Object* parent, const std::string& name, bool active) {
        Object* o = engine.CreateObject(name, parent);
        o->SetActive(active);
        return o;
    }
    // A trigger volume of the course with its tag.
    eng::Collider& Trigger(const std::string& name, const std::string& tag, Object* parent = nullptr) {
        // Without a parent the volume stands alone in the scene. With one, the rules can reach the
        // object above it, as the platform, the hoop and the finish arch need.
        Object* o = engine.CreateObject(name, parent);
        o->tag = tag;
        auto* c = o->AddComponent<eng::BoxCollider>();
        c->isTrigger = true;
        return *c;
    }
    // Goes straight to the handler, so where the volume stands does not matter to the call.
    void Enter(eng::Collider& c) { rules->OnTriggerEnter(c); }

    UIcontrols* hud = nullptr;
    Camfollow* cam = nullptr;
    Object* joystick = nullptr;
    Object* vehicle = nullptr;
    eng::Rigidbody* body = nullptr;
    CheckTrigger* rules = nullptr;
};

// Each row builds its course object, enters it and checks the outcome on a vehicle of its own. The
// row's name is put in the trace, so a failure tells which rule broke.
TEST_F(Course, EachTagDoesItsOwnThing) {
    struct Case {
        const char* name;
        // Builds the course object and enters it; returns a check of what it did.
        std::function<void(Course&)> run;
    };
    const std::vector<Case> cases = {
        {"Camerachange: the side shot in slow motion",
         [](Course& t) {
             t.cam->Targetobj = t.engine.CreateObject("Anchor");
             t.Enter(t.Trigger("Gate", "Camerachange"));
             EXPECT_EQ(t.cam->Camview, 2);
             EXPECT_FLOAT_EQ(t.engine.time().timeScale, 0.15f);
         }},
        {"Longview and TopView: the top view",
         [](Course& t) {
             t.Enter(t.Trigger("A", "Longview"));
             EXPECT_EQ(t.cam->Camview, 3);
             // Put back to 0 so that the second tag has to set 3 itself and cannot pass on what
             // the first one left.
             t.cam->Camview = 0;
             t.Enter(t.Trigger("B", "TopView"));
             EXPECT_EQ(t.cam->Camview, 3);
             EXPECT_TRUE(t.capture->Contains("LongView"));
         }},
        {"NormalView: back to normal at full speed",
         [](Course& t) {
             // Starts slowed down, as a fresh build already runs at 1 and would prove nothing.
             t.engine.time().timeScale = 0.3f;
             t.Enter(t.Trigger("Gate", "NormalView"));
             EXPECT_EQ(t.cam->Camview, -1);
             EXPECT_FLOAT_EQ(t.engine.time().timeScale, 1);
         }},
        {"MovingObj and MoveExit: riding a platform and leaving it",
         [](Course& t) {
             Object* deck = t.engine.CreateObject("Deck");
             deck->AddComponent<moveObject2>()->speed = 5;
             // The platform's component gets its first frame before the vehicle boards.
             t.Frames(1);
             // The volume is a child of the deck, and the vehicle is hung on the deck itself, not
             // on the volume. The log line shows both names, the volume's first and its parent's
             // after the colons.
             t.Enter(t.Trigger("OnDeck", "MovingObj", deck));
             EXPECT_EQ(t.vehicle->parent(), deck);
             EXPECT_TRUE(t.capture->Contains("MovingObj name=OnDeck:::Deck"));
             EXPECT_TRUE(deck->GetComponent<moveObject2>()->IsInvoking("move2")) << "the platform set off";
             t.Enter(t.Trigger("Off", "MoveExit", deck));
             EXPECT_EQ(t.vehicle->parent(), nullptr);
             EXPECT_TRUE(t.capture->Contains("MoveExit name=Off:::Deck"));
         }},
        {"MovingSphere: the ball is let go",
         [](Course& t) {
             eng::Collider& gate = t.Trigger("SphereTrigger", "MovingSphere");
             auto* ball = t.engine.CreateObject("Ball")->AddComponent<eng::Rigidbody>();
             // Kinematic means held in place; the rule lets the ball go by clearing the flag on
             // the body that the trigger's MovingSphere points to.
             ball->isKinematic = true;
             gate.object().AddComponent<MovingSphere>()->SphereObstacle = ball;
             t.Enter(gate);
             EXPECT_FALSE(ball->isKinematic);
             EXPECT_TRUE(t.capture->Contains("MovingSphere name=SphereTrigger"));
         }},
        {"Ring: the hoop above the trigger turns",
         [](Course& t) {
             Object* hoop = t.engine.CreateObject("Hoop");
             auto* turn = hoop->AddComponent<RotateAngle>();
             // The turning component sits on the trigger's parent. After 0.4 s the hoop must be
             // within half a degree of its 90 degree turn about Y, so the turn has to be finished
             // by then, not just begun.
             turn->angleY = 90;
             t.Enter(t.Trigger("RingTrigger", "Ring", hoop));
             EXPECT_TRUE(t.capture->Contains("Ring name=RingTrigger"));
             t.RunSeconds(0.4f);
             EXPECT_LT(eng::Angle(hoop->transform().rotation(), eng::Quat::Euler(0, 90, 0)), 0.5f);
         }},
        {"Walltrigger by name alone still knocks the wall down",
         [](Course& t) {
             // The tag gives the rules nothing to go by, so a brick that comes loose was freed
             // through the object's name.
             eng::Collider& gate = t.Trigger("Walltrigger3", "Untagged");
             auto* brick = t.engine.CreateObject("Brick")->AddComponent<eng::Rigidbody>();
             brick->isKinematic = true;
             gate.object().AddComponent<Wallsetup>()->Allbricks.emplace_back(brick);
             t.Enter(gate);
             EXPECT_FALSE(brick->isKinematic);
         }},
        {"Crash: frozen, controls away, failed at once",
         [](Course& t) {
             // No frame runs between the entry and the checks: the freeze, the hidden joystick and
             // the fail screen all have to come from the handler call itself.
             t.Enter(t.Trigger("Water", "Crash"));
             EXPECT_TRUE(t.body->isKinematic);
             EXPECT_FALSE(t.joystick->activeSelf());
             EXPECT_TRUE(t.hud->Showlevelfailobj->activeSelf());
         }},
        {"Crash while the camera holds still: nothing",
         [](Course& t) {
             // This flag switches the whole crash rule off: the body is not frozen either, so the
             // vehicle can drive on.
             t.cam->dontfollownow = true;
             t.Enter(t.Trigger("Water", "Crash"));
             EXPECT_FALSE(t.body->isKinematic);
             EXPECT_FALSE(t.hud->Showlevelfailobj->activeSelf());
         }},
        {"Star: picked up, its burst where it was, its icon lit",
         [](Course& t) {
             eng::Collider& star = t.Trigger("Star", "Star");
             // A place away from the origin, so the burst can only match it by being moved to the
             // star.
             star.transform().SetPosition({4, 1.2f, 30});
             t.Enter(star);
             EXPECT_FALSE(star.object().activeSelf());
             EXPECT_TRUE(t.hud->Starparticle->activeSelf());
             EXPECT_EQ(t.hud->Starparticle->transform().position(), Vec3(4, 1.2f, 30));
             EXPECT_EQ(t.hud->CollectedStars, 1);
             EXPECT_TRUE(t.hud->Stars[0]->activeSelf());
             // A second star object raises the count from 1 to 2 and lights the next icon,
             // Stars[1].
             t.Enter(t.Trigger("Star", "Star"));
             EXPECT_EQ(t.hud->CollectedStars, 2);
             EXPECT_TRUE(t.hud->Stars[1]->activeSelf());
         }},
        {"Savepoint: the point's own pose, however the vehicle came in",
         [](Course& t) {
             eng::Collider& point = t.Trigger("Savepoint", "Savepoint");
             point.transform().SetPositionAndRotation({0, 1, 80}, eng::Quat::Euler(0, 30, 0));
             t.Enter(point);
             // Leaving the volume ends the first pass, so the next entry is a new one. The vehicle
             // then comes back off centre, pitched by 10 degrees and heading 60, yet the stored
             // pose must still be the point's own: (0, 1, 80) and 30 degrees.
             t.rules->OnTriggerExit(point);
             t.vehicle->transform().SetPositionAndRotation({3, 2, 83}, eng::Quat::Euler(10, 60, 0));
             t.Enter(point);
             EXPECT_EQ(t.rules->Savepos, Vec3(0, 1, 80));
             // Saverot holds Euler angles in degrees. The check allows a small error, as the angle
             // has been through a quaternion.
             EXPECT_NEAR(t.rules->Saverot.y, 30, 1e-3);
             EXPECT_TRUE(t.hud->savepointobj->activeSelf());
         }},
        {"woodenbox: broken once",
         [](Course& t) {
             eng::Collider& box = t.Trigger("Crate", "woodenbox");
             Object* mesh = t.Child(&box.object(), "Body", true);
             Object* splinters = t.Child(&box.object(), "Splinters", false);
             auto* fx = box.object().AddComponent<PlayEffects>();
             fx->_meshWood.emplace_back(mesh);
             fx->woodeneffect = splinters;
             t.Enter(box);
             EXPECT_FALSE(mesh->activeSelf());
             EXPECT_TRUE(splinters->activeSelf());
             // The collider is switched off along with the mesh, so the broken box cannot be met
             // again.
             EXPECT_FALSE(box.enabled());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row starts on a fresh course, whatever camera view, speed or star count the row
        // before it left behind.
        Build();
        c.run(*this);
    }
}

// The finish acts in two steps: camera, controls and trigger change on entry, and the result
// follows after a wait. The level is complete if Targetcount has reached 0 by then, otherwise it
// fails.
TEST_F(Course, TheFinishHidesTheControlsFiresOnceAndDecidesThreeSecondsLater) {
    struct Case {
        int targetcount;
        bool hitTarget;
        bool complete;
    };
    // A count of -1 stands for one target still to hit. Left alone it fails the level; one hit
    // makes it -1 + 1 = 0 and the level is complete. With 0 there is nothing to hit.
    for (Case c : {Case{0, false, true}, Case{-1, false, false}, Case{-1, true, true}}) {
        // Gives the rows the distinct numbers 0, -10 and -9.
        SCOPED_TRACE(c.targetcount * 10 + c.hitTarget);
        Build();
        hud->Targetcount = c.targetcount;
        if (c.hitTarget) {
            // The collision is filled in by hand with just the object that was hit. Besides
            // counting, the rule takes the board's drag from 6 to 0.
            eng::Collision hit;
            Object* board = engine.CreateObject("Target");
            board->tag = "MakeKinematicfalse";
            board->AddComponent<eng::Rigidbody>()->drag = 6;
            hit.gameObject = board;
            rules->OnCollisionEnter(hit);
            EXPECT_EQ(board->GetComponent<eng::Rigidbody>()->drag, 0);
        }
        Object* arch = engine.CreateObject("Finish");
        // The volume hangs below the arch, so switching it off, which keeps the finish from firing
        // again, leaves the arch standing.
        eng::Collider& line = Trigger("FinishTrigger", "Finishcam", arch);
        Enter(line);
        EXPECT_EQ(cam->Camview, 1);
        EXPECT_EQ(cam->Targetobj.get(), vehicle);
        EXPECT_FALSE(hud->CarCanvas->enabled());
        EXPECT_FALSE(hud->BikercontrolCanvas->enabled());
        EXPECT_TRUE(hud->CarCanvas->object().activeSelf()) << "the panels' objects stay";
        EXPECT_FALSE(joystick->activeSelf());
        EXPECT_FALSE(line.object().activeSelf());
        EXPECT_TRUE(arch->activeSelf());
        // The finish shot runs at 0.3 for 0.5 s of scaled time; the result comes 3 s of scaled time on.
        RunSeconds(4.0f);
        // The shot's 0.5 s of scaled time lasts 0.5 / 0.3, about 1.67 s, and the remaining 2.5 s
        // pass at full speed. The result is therefore due at about 4.17 s: not yet at 4.0, but
        // there at 4.4.
        EXPECT_FALSE(hud->Levelcompleteobj->activeSelf() || hud->Showlevelfailobj->activeSelf());
        RunSeconds(0.4f);
        EXPECT_EQ(hud->Levelcompleteobj->activeSelf(), c.complete);
        EXPECT_EQ(hud->Showlevelfailobj->activeSelf(), !c.complete);
    }
}

// Once the finish is reached the run is decided, and neither way of failing may get in before the
// result arrives.
TEST_F(Course, AfterTheFinishACrashOrRunningOutOfHealthCannotFailTheLevel) {
    Enter(Trigger("FinishTrigger", "Finishcam", engine.CreateObject("Finish")));
    RunSeconds(1);
    Enter(Trigger("Water", "Crash"));
    // Eight full hits empty the bar and the ninth goes below empty, which would otherwise fail the
    // run after its wait of 2 s.
    for (int i = 0; i < 9; ++i)
        hud->SetHealthBar(1);
    // It is now 3.5 s since the finish. Even counted in slowed time, a failure from the hits would
    // have come by about 3.47 s, while the result is not due until about 4.17 s, so nothing may
    // show yet.
    RunSeconds(2.5f);
    EXPECT_FALSE(hud->Showlevelfailobj->activeSelf());
    EXPECT_FALSE(body->isKinematic);
    RunSeconds(4);
    EXPECT_TRUE(hud->Levelcompleteobj->activeSelf());
    EXPECT_FALSE(hud->Showlevelfailobj->activeSelf());
}

TEST_F(Course, OnlyTargetsCountOnCollisions) {
    for (const char* tag : {"MakeKinematicfalse", "Star", "Untagged"}) {
        eng::Collision hit;
        // The object has no Rigidbody, so a target hit must be counted even when there is no drag
        // to clear.
        Object* thing = engine.CreateObject("Thing");
        thing->tag = tag;
        hit.gameObject = thing;
        rules->OnCollisionEnter(hit);
    }
    EXPECT_EQ(hud->Targetcount, 1);
}

// The long view's slow motion ends with the camera's far shot (1.5 s of real time, sooner if the player
// steers); the trigger's own return to full speed, 3 s of its slowed time later, then changes nothing.
TEST_F(Course, LongView2SlowsTheGameWhileTheFarShotLasts) {
    Enter(Trigger("Gate", "Longview2"));
    EXPECT_EQ(cam->Camview, 1);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 0.3f);
    // These two checks, at 1.3 s and 1.7 s, lie on either side of the far shot's end at 1.5 s.
    RunSeconds(1.3f);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 0.3f);
    RunSeconds(0.4f);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
    EXPECT_EQ(cam->Camview, 0);
    // By 1.5 s only 0.45 s of the trigger's 3 s has passed, and the other 2.55 s run at full
    // speed, so its own return falls due at about 4.05 s. The ten seconds go well past that.
    RunSeconds(10);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
}

// A vehicle whose player is outside must not collect, save or finish. In the other tests there is
// no character at all, and there the rules act.
TEST_F(Course, AnEmptyVehicleDrivesThroughTheCourseUnnoticed) {
    // The character stands beside the vehicle (held still: only its in-or-out flag matters here).
    auto* walker = engine.CreateObject("Character")->AddComponent<Charactercontrol>();
    walker->SetEnabled(false);
    eng::Collider& star = Trigger("Star", "Star");
    Enter(star);
    Enter(Trigger("Savepoint", "Savepoint"));
    Enter(Trigger("FinishTrigger", "Finishcam"));
    EXPECT_EQ(hud->CollectedStars, 0);
    EXPECT_TRUE(star.object().activeSelf());
    EXPECT_FALSE(hud->Finishreached);
    // Ends the unnoticed pass, so that the next entry is a new one. The star was not used up by
    // the empty vehicle and can still be taken.
    rules->OnTriggerExit(star);
    walker->PlayerInsidevehicle = true;
    Enter(star);
    EXPECT_EQ(hud->CollectedStars, 1) << "with the player back in, it counts";
}

TEST_F(Course, ATriggerMetByTheBodyAndTheGetInVolumeCountsOnce) {
    // The vehicle's get-in volume hangs below its body and reaches further, as on every template.
    Object* getIn = engine.CreateObject("GetIn", vehicle);
    auto* volume = getIn->AddComponent<eng::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {3, 2, 6};
    eng::Collider& ring = Trigger("RingTrigger", "Ring");
    ring.transform().SetPosition({0, 0.5f, 12});
    // The cast holds because Trigger adds a BoxCollider to every volume it makes.
    static_cast<eng::BoxCollider&>(ring).size = {6, 6, 1};
    // The ring's near face is at z = 11.5. The get-in volume, 3 units ahead of the centre, meets
    // it when the vehicle is at 8.5; the body, 2 units ahead, meets it at 9.5, a tenth of a second
    // later. The two meetings must count as one pass.
    body->velocity = {0, 0, 10};
    RunSeconds(3);
    EXPECT_GT(vehicle->transform().position().z, 20) << "it went through";
    int rings = 0;
    for (const auto& l : capture->Lines())
        rings += l.text == "Ring name=RingTrigger";
    EXPECT_EQ(rings, 1);
    // Drives back the same way, about 30 units in 3 s, and so through the ring again.
    body->velocity = {0, 0, -10};
    RunSeconds(3);
    // Counted again from zero over the whole log, which still holds the first pass's line; hence 2
    // and not 1.
    rings = 0;
    for (const auto& l : capture->Lines())
        rings += l.text == "Ring name=RingTrigger";
    EXPECT_EQ(rings, 2) << "each pass counts";
}

// The star switches itself off as the first of the vehicle's colliders takes it; another one meeting it
// in the same step must not take it again.
TEST_F(Course, AStarMetByTwoOfTheVehiclesCollidersAtOnceIsTakenOnce) {
    // The second collider belongs to a child of the vehicle, so its meetings are reported to the
    // same rules as the body's.
    Object* getIn = engine.CreateObject("GetIn", vehicle);
    auto* volume = getIn->AddComponent<eng::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {2.5f, 1, 4};  // as long as the body: both reach the star together
    eng::Collider& star = Trigger("Star", "Star");
    star.transform().SetPosition({0, 0.5f, 15});
    // At 25 units a second the vehicle covers about 50 in the 2 s, well past the star at 15.
    body->velocity = {0, 0, 25};
    RunSeconds(2);
    EXPECT_GT(vehicle->transform().position().z, 30) << "it went through";
    EXPECT_EQ(hud->CollectedStars, 1);
}

}  // namespace
