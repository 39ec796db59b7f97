// Getting out of the level's vehicle and back in, in the real gameplay scene: the timing, the sizes, the
// poses, the controllers and panels switched, the buttons that show, and the keys, the controller
// buttons and the TV remote's Enter that work them.
#include <string>

#include "engine/input/InputMap.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "game/player/Bikecontrolinputcontrol.h"
#include "game/player/Camfollow.h"
#include "game/player/Carvehilceinputcontrol.h"
#include "game/player/Charactercontrol.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Vec3;

// The tests begin a level with Start, act through keys or the panel's own functions, and then read
// the outcome from the live scene. The accessors look their objects up at each call and keep no
// reference, so a test that calls Start again in a loop reads the objects of the current round.
class GetInOut : public leveltest::LevelScene {
  protected:
    void SetUp() override {
        LevelScene::SetUp();
        prefs->SetInt("Help", 1);  // no first-level help over the play
    }
    Charactercontrol& me() { return *Charactercontrol::Obj; }
    bool Bike() { return record()._Currentvehicle == Vehicletype::Bike; }
    // The cast gives both branches of the conditional one type, since a bike's and a car's
    // controller share only the base Component. Only the field of the kind being ridden is
    // dereferenced, so the other may be empty.
    eng::Component& Controller() {
        return Bike() ? static_cast<eng::Component&>(*record()._Bikecontrolref) : *record()._CarController;
    }
    // Out at the drop point, then walked back into the vehicle's get-in volume.
    void GetOutAndBackToTheVehicle() {
        Key("E");
        // A failed ASSERT leaves this helper only, not the test that called it: the walk back is
        // skipped and the caller's own checks still run.
        ASSERT_TRUE(me().OnFoot());
        WalkBack();
    }
    // From the drop point (left of the vehicle) towards it, until the get-in button shows.
    void WalkBack() {
        engine.input().KeyDown("Right");
        // The button is polled after every frame, so the character stops as soon as it is inside
        // the volume instead of walking on through it. The limit of 150 frames ends the loop when
        // the button never shows, and the ASSERT below reports that.
        for (int i = 0; i < 150 && !Active("PlayerControls/GetInButton"); ++i)
            Frames(1);
        engine.input().KeyUp("Right");
        Frames(1);
        ASSERT_TRUE(Active("PlayerControls/GetInButton")) << "standing in the vehicle's get-in volume";
    }
    void Hold(const char* key, float seconds) {
        engine.input().KeyDown(key);
        RunSeconds(seconds);
        engine.input().KeyUp(key);
        Frames(1);
    }
    // Being a member, this is the Distance that unqualified calls in the tests find;
    // argument-dependent lookup is not tried once a class member has the name.
    float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};

TEST_F(GetInOut, TheLevelBeginsRidingAndGettingOutLeavesTheCharacterAtTheDropPoint) {
    for (const char* vehicle : {"Car1", "Bike1"}) {
        SCOPED_TRACE(vehicle);
        Start(1, vehicle);
        EXPECT_TRUE(me().PlayerInsidevehicle);
        // The character's own number for what it rides: 1 a car, 2 a bike, and 0 on foot, as
        // checked after getting out.
        EXPECT_EQ(me()._Currentvehicle, Bike() ? 2 : 1);
        EXPECT_EQ(me().object().parent(), &vehicleRoot());
        EXPECT_FALSE(me().Charactermesh->enabled());
        EXPECT_EQ(Charactercontrol::_CheckVehilceref.get(), &record());
        EXPECT_FALSE(Playerside::Obj->PlayerOnFoot()) << "the course counts what the player drives through";
        EXPECT_TRUE(Active("HUD/GetOutButton"));
        EXPECT_FALSE(Active("PlayerControls/Joystick") || Active("PlayerControls/GetInButton") ||
                     Active("PlayerControls/JumpButton"));

        auto* world = engine.Get<eng::PhysicsWorld>();
        // This ignored layer pair and the Fall flag below are set on purpose before getting out.
        // Without them the checks that both are cleared would pass even if getting out reset
        // nothing.
        world->IgnoreLayerCollision(11, 12);
        me()._Thisanim->SetBool("Fall", true);
        Key("E");
        EXPECT_TRUE(me().OnFoot());
        EXPECT_FALSE(world->GetIgnoreLayerCollision(11, 12)) << "the bike's wheels meet the character again";
        EXPECT_FALSE(me()._Thisanim->GetBool("Fall")) << "the animator starts afresh";
        EXPECT_TRUE(me()._Thisanim->IsInState("Idle"));
        EXPECT_EQ(me()._Currentvehicle, 0);
        EXPECT_EQ(me().object().parent(), nullptr);
        EXPECT_LT(Distance(me().transform().position(), record().Dropposition->transform().position()), 0.1f);
        EXPECT_LT(eng::Angle(me().transform().rotation(), eng::Quat::Identity()), 5.0f)
            << "turned to 0, 0, 0";
        const eng::CharacterController& cc = *me().controller;
        EXPECT_TRUE(cc.enabled());
        // Getting in sets the radius of the controller and of the collider to 0, so switching the
        // components on again is not enough: getting out has to write the sizes back too.
        EXPECT_EQ(cc.radius, 2);
        EXPECT_EQ(cc.height, 20);
        EXPECT_TRUE(me().Thiscollider->enabled());
        EXPECT_EQ(me().Thiscollider->radius, 2.75f);
        EXPECT_EQ(me().Thiscollider->height, 20);
        EXPECT_FALSE(Controller().enabled()) << "the vehicle no longer answers its panel";
        if (Bike()) {
            EXPECT_FALSE(record().Dummyplayerobj->activeSelf());
        }
        EXPECT_TRUE(me().Charactermesh->enabled() && me().Jacketmesh->enabled());
        EXPECT_EQ(me().Playername->transform().localPosition(), (Vec3{0, 21, 0}));
        EXPECT_EQ(me().Playername->fontSize, 150);
        EXPECT_FALSE(Charactercontrol::_CheckVehilceref);
        EXPECT_TRUE(Playerside::Obj->PlayerOnFoot());
        EXPECT_TRUE(record().Colliderobj->activeSelf()) << "the vehicle can be entered again";
        EXPECT_FALSE(Active("CarControls") || Active("BikeControls"));
        EXPECT_TRUE(Active("PlayerControls/Joystick") && Active("PlayerControls/JumpButton"));
        EXPECT_FALSE(Active("HUD/GetOutButton"));
        EXPECT_TRUE(Camfollow::Obj->FollowingPlayer);
        EXPECT_EQ(Camfollow::Obj->Playerobj.get(), me().Lookobj.get());
    }
}

TEST_F(GetInOut, AMotorbikeLeftWithItsThrottleOpenStaysWhereItWasLeft) {
    for (float throttle : {1.0f, -1.0f}) {
        SCOPED_TRACE(throttle);
        Start(1, "Bike1");
        AIControl& bike = *AIControl::Of(record());
        // The two directions have separate fields, and the one for reverse holds a negative value:
        // a throttle of -1 gives accelFwd 0 and accelBack -1.
        bike.accelFwd = throttle > 0 ? throttle : 0;
        bike.accelBack = throttle < 0 ? throttle : 0;
        RunSeconds(1.5f);
        Key("E");
        ASSERT_TRUE(me().OnFoot());
        // The bike may still roll on for these 3 s. Its place is noted only afterwards, so the
        // check measures creep over the next 2 s and not the distance it takes to stop.
        RunSeconds(3);
        const Vec3 parked = vehicleRoot().transform().position();
        RunSeconds(2);
        EXPECT_LT(Distance(vehicleRoot().transform().position(), parked), 0.05f) << "no rider, no drive";
    }
}

TEST_F(GetInOut, ACarTakesOneSecondAndAMotorbikeTwo) {
    struct Case {
        const char* vehicle;
        float seconds;
        const char* panel;
    };
    for (Case c : {Case{"Car1", 1, "CarControls"}, Case{"Bike1", 2, "BikeControls"}}) {
        SCOPED_TRACE(c.vehicle);
        Start(1, c.vehicle);
        GetOutAndBackToTheVehicle();
        Key("E");
        EXPECT_TRUE(me().Enterintovehicle);
        EXPECT_FALSE(me().PlayerInsidevehicle);
        EXPECT_FALSE(me().controller->enabled() || me().Thiscollider->enabled());
        EXPECT_EQ(me().controller->radius, 0);
        EXPECT_FALSE(record().Colliderobj->activeSelf());
        // The character is moved to the vehicle's seat position at the start of the wait, well
        // before it counts as inside.
        EXPECT_LT(Distance(me().transform().position(), record().Playerpos->transform().position()), 0.01f);
        EXPECT_FALSE(Active("PlayerControls/Joystick"));
        if (std::string(c.vehicle) == "Bike1") {
            Frames(1);
            EXPECT_TRUE(me()._Thisanim->IsInState("GetOnBike"));
        }
        // The two waits bracket the moment of entry. For the car, 0.9 s must still find the
        // character outside and 1.05 s must find it inside; for the bike the limits are 1.9 s and
        // 2.05 s, plus the one frame run above.
        RunSeconds(c.seconds - 0.1f);
        EXPECT_FALSE(me().PlayerInsidevehicle) << "still getting in";
        EXPECT_FALSE(Active(c.panel));
        RunSeconds(0.15f);
        EXPECT_TRUE(me().PlayerInsidevehicle);
        EXPECT_TRUE(Controller().enabled());
        EXPECT_TRUE(Active(c.panel));
        EXPECT_EQ(me().object().parent(), &vehicleRoot());
        EXPECT_EQ(me().Thiscollider->radius, 0);
        EXPECT_FALSE(Camfollow::Obj->FollowingPlayer);
        EXPECT_EQ(Camfollow::Obj->Targetobj.get(), record().Campos.get());
        EXPECT_EQ(Camfollow::Obj->_Thisrigidobj.get(), Controller().GetComponent<eng::Rigidbody>());
        if (std::string(c.vehicle) == "Bike1") {
            EXPECT_EQ(Bikecontrolinputcontrol::Obj->bikeScript.get(), record()._Bikecontrolref.get());
            EXPECT_TRUE(record().Dummyplayerobj->activeSelf());
            EXPECT_EQ(me().Playername->fontSize, 150) << "the label stays as on foot";
        } else {
            EXPECT_EQ(me().Playername->transform().localPosition(), (Vec3{0, 25, 23}));
            EXPECT_EQ(me().Playername->fontSize, 200);
        }
        EXPECT_TRUE(Active("HUD/GetOutButton"));
    }
}

TEST_F(GetInOut, TheButtonsActOnlyWhereTheyCan) {
    Start(1, "Car1");
    PlayercontrolUI& panel = *PlayercontrolUI::Obj;
    // Riding: getting in again does nothing.
    panel.GetInButtonfun();
    // Getting in finishes through a delayed call, so no pending invoke shows that the press
    // started nothing.
    EXPECT_FALSE(me().IsInvoking());
    panel.GetOutButtonfun();
    ASSERT_TRUE(me().OnFoot());
    // On foot away from every vehicle: neither button dereferences a vehicle that is not there.
    EXPECT_FALSE(Active("PlayerControls/GetInButton"));
    panel.GetInButtonfun();
    panel.GetOutButtonfun();
    EXPECT_TRUE(me().OnFoot());
    EXPECT_FALSE(me().IsInvoking());
    // Getting out while still getting in does nothing; the car is entered once.
    WalkBack();
    // The second press comes while the first is still waiting, and so does the press to get out.
    // The wait of 1.05 s runs just past the car's 1 s, after which no delayed call may be left
    // over.
    panel.GetInButtonfun();
    panel.GetInButtonfun();
    panel.GetOutButtonfun();
    EXPECT_TRUE(me().Enterintovehicle);
    RunSeconds(1.05f);
    EXPECT_TRUE(me().PlayerInsidevehicle);
    EXPECT_FALSE(me().IsInvoking());
}

TEST_F(GetInOut, GettingOutFreesAFrozenVehicleOnlyThroughTheShownButton) {
    struct Case {
        bool shown;
        bool frozenAfter;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.shown);
        Start(1, "Car1");
        auto* body = record()._CarController->GetComponent<eng::Rigidbody>();
        body->isKinematic = true;
        hud().Getoutofcar->SetActive(c.shown);
        // Calling the function directly reaches it even with the button hidden, so the two cases
        // differ only in the button's active state: shown, the body is freed; hidden, it stays
        // kinematic.
        PlayercontrolUI::Obj->GetOutButtonfun();
        EXPECT_EQ(body->isKinematic, c.frozenAfter);
        EXPECT_FALSE(hud().Getoutofcar->activeSelf());
        EXPECT_TRUE(me().OnFoot()) << "out in either case";
    }
}

TEST_F(GetInOut, KeysAndAControllerDriveOnlyThroughTheShownPanel) {
    for (const char* vehicle : {"Car1", "Bike1"}) {
        SCOPED_TRACE(vehicle);
        Start(1, vehicle);
        // Reads the input that reached the vehicle, not its speed, so a vehicle still rolling does
        // not count as driven.
        auto throttle = [&] {
            return Bike() ? record()._Bikecontrolref->accelFwd : car()->driverInput.throttle;
        };
        engine.input().KeyDown("Up");
        RunSeconds(0.5f);
        EXPECT_GT(throttle(), 0.9f) << "the panel is shown: the keys drive";
        engine.input().KeyUp("Up");
        Frames(2);
        // After the finish the panel's canvas is switched off: the keys no longer reach the vehicle.
        hud().CarCanvas->SetEnabled(false);
        // Both canvases are switched off whichever vehicle is ridden, which spares the loop a
        // branch.
        hud().BikercontrolCanvas->SetEnabled(false);
        engine.input().KeyDown("Up");
        RunSeconds(0.5f);
        EXPECT_EQ(throttle(), 0);
        engine.input().KeyUp("Up");
        // The canvases come back before getting out; otherwise the zero throttle on foot could be
        // due to the hidden panel alone.
        hud().CarCanvas->SetEnabled(true);
        hud().BikercontrolCanvas->SetEnabled(true);
        Frames(2);
        // On foot the arrows walk the character and drive nothing.
        Key("E");
        const Vec3 start = me().transform().position();
        Hold("Up", 0.5f);
        EXPECT_GT(Distance(me().transform().position(), start), 1.0f);
        EXPECT_EQ(throttle(), 0);
    }
}

TEST_F(GetInOut, AControllerAndATvRemotePlayTheLevel) {
    Start(1, "Car1");
    eng::Input& in = engine.input();
    Frames(1);
    EXPECT_TRUE(in.padPlays) << "play alone on screen: the face buttons play";
    // Y gets out, A jumps, Y gets back in: fed as the devices feed a controller's buttons.
    auto press = [&](const char* button) {
        // Frames run both while the button is down and after it is up, so the scene sees the press
        // and the release as separate states.
        in.SetButton(button, true);
        Frames(2);
        in.SetButton(button, false);
        Frames(2);
    };
    press(eng::kGetInOutButton);
    ASSERT_TRUE(me().OnFoot());
    // The character gets time to settle before its height is taken as the ground level for the
    // jump.
    Frames(10);
    const float ground = me().transform().position().y;
    press(eng::kJumpButton);
    RunSeconds(0.2f);
    EXPECT_GT(me().transform().position().y, ground + 0.3f);
    // The jump has to be over before the walk back to the vehicle begins.
    RunSeconds(1.5f);
    WalkBack();
    press(eng::kGetInOutButton);
    EXPECT_TRUE(me().Enterintovehicle);
    RunSeconds(1.1f);
    ASSERT_TRUE(me().PlayerInsidevehicle);
    // Over the pause popup A and B work the popup instead.
    Key("Escape");
    EXPECT_TRUE(Active("HUD/Pause"));
    EXPECT_FALSE(in.padPlays);
    Key("Escape");
    Frames(1);
    EXPECT_TRUE(in.padPlays);

    // A TV remote has arrows, Enter and Back. Riding, nothing is focused and a press of Enter does
    // nothing; held for a moment it gets out.
    EXPECT_EQ(Selected(), "");
    Key("Return");
    EXPECT_TRUE(me().PlayerInsidevehicle);
    in.KeyDown("Return");
    // Enter stays down through both waits: after 0.5 s the character is still riding, after 0.9 s
    // in all it is out. The hold time must therefore lie between the two.
    RunSeconds(0.5f);
    EXPECT_TRUE(me().PlayerInsidevehicle);
    RunSeconds(0.4f);
    ASSERT_TRUE(me().OnFoot());
    in.KeyUp("Return");
    Frames(1);
    EXPECT_EQ(Selected(), "JumpButton");
    WalkBack();
    // The focus moves from the jump button to the get-in button when that one shows, so a plain
    // press of Enter is enough to get in.
    EXPECT_EQ(Selected(), "GetInButton");
    Key("Return");
    EXPECT_TRUE(me().Enterintovehicle);
}

TEST_F(GetInOut, TheControlsPageOpensFromThePausePopupAndBackKeepsThePause) {
    Start(1, "Car1");
    Key("Escape");
    ASSERT_TRUE(Active("HUD/Pause"));
    for (int i = 0; i < 3; ++i)
        Key("Down");
    // Three steps down depend on the order of the popup's buttons. This stops the test here if
    // that order changes, before Enter works some other button.
    ASSERT_EQ(Selected(), "ControlsButton");
    Key("Return");
    EXPECT_TRUE(Active("ControlsHelp"));
    EXPECT_EQ(Selected(), "CloseButton");
    Key("Escape");
    EXPECT_FALSE(Active("ControlsHelp"));
    EXPECT_TRUE(Active("HUD/Pause")) << "Back closes the page, not the pause";
    EXPECT_EQ(Selected(), "ControlsButton");
    // Time still stands at 0, so closing the page has not resumed the level behind the popup.
    EXPECT_EQ(engine.time().timeScale, 0);
}

}  // namespace
