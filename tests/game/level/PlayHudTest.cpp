// What the HUD tells during play, in the real gameplay scene: the level's time, the speed, the nitro and
// its flame, the save points passed of the total, the notices, and the course's edges (Coursebounds).
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/level/Coursebounds.h"
#include "game/player/Camfollow.h"
#include "game/player/Charactercontrol.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Vec3;
using leveltest::LevelScene;

// Plays the gameplay scene frame by frame and compares what the HUD shows, in labels, active flags
// and fields, with the state of the vehicle, the camera and the prefs. Preferences are written
// before Start, since a level coming on acts on them: SetUp marks the help as read so that its
// page does not hold the clock, and the tests about that page put the flag back to 0 first. Most
// tests then push the HUD by calling its methods or by moving the vehicle, and run just enough
// time to land on either side of a limit. The time format and the course edges are checked on
// plain values, without starting a level.
class PlayHud : public LevelScene {
  protected:
    void SetUp() override {
        LevelScene::SetUp();
        prefs->SetInt("Help", 1);
    }
    Coursebounds& Bounds() { return *engine.FindObjectOfType<Coursebounds>(); }
};

TEST(LevelTime, ReadsAsMinutesSecondsAndTenths) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Tenths are cut off, not rounded: 9.96 reads 0:09.9, where rounding would give 0:10.0.
    // Minutes are not padded and may pass nine, and a negative time reads as zero.
    for (Case c : {Case{0, "0:00.0"}, Case{9.96f, "0:09.9"}, Case{65.3f, "1:05.3"}, Case{600, "10:00.0"},
                   Case{-3, "0:00.0"}})
        EXPECT_EQ(UIcontrols::Formattime(c.seconds), c.text) << c.seconds;
}

TEST_F(PlayHud, TheClockRunsInPlayOnlyAndStopsAtTheFinishLine) {
    prefs->SetInt("Help", 0);
    Start(1);
    RunSeconds(1);
    ASSERT_TRUE(Active("HUD/Help"));
    EXPECT_FLOAT_EQ(hud().Leveltime, 0) << "reading the help does not count";
    hud().CloseHelp();
    RunSeconds(2);
    // The tolerance leaves room for the frame steps, as the clock adds up whole frames and need
    // not land exactly on 2.
    EXPECT_NEAR(hud().Leveltime, 2, 0.03f);
    hud().Showpausepopup();
    Frames(20);
    EXPECT_NEAR(hud().Leveltime, 2, 0.03f) << "the pause stops it";
    hud().Hidepausepopup();
    RunSeconds(1);
    hud().Finishline();
    // Read after Finishline, so the checks below can be exact: the clock has to equal Finishtime
    // and still hold that value a second of frames later.
    const float at = hud().Leveltime;
    EXPECT_FLOAT_EQ(hud().Finishtime, at);
    RunSeconds(1);
    EXPECT_FLOAT_EQ(hud().Leveltime, at);
    EXPECT_EQ(TextOf("HUD/TimerPanel/Time"), UIcontrols::Formattime(at));
    EXPECT_TRUE(Logged("UIcontrols: finished level 1 in"));
}

TEST_F(PlayHud, TheSpeedAndTheNitroOfTheRiddenVehicleWithTheCarsFlame) {
    Start(1, "Car1");
    ASSERT_TRUE(Active("HUD/SpeedPanel"));
    engine.input().KeyDown("Up");
    RunSeconds(3);
    // The factor 3.6 turns metres per second into km/h, so 10 m/s shows as 36. The text is rounded
    // to the nearest whole number, and must come from the velocity of the same frame.
    const float kmh = vehicleRoot().GetComponent<eng::Rigidbody>()->velocity.Length() * 3.6f;
    EXPECT_EQ(TextOf("HUD/SpeedPanel/Speed"), std::to_string(static_cast<int>(std::lround(kmh))) + " km/h");
    eng::Object& flame = *hud().Nitroflame;
    EXPECT_FALSE(flame.activeInHierarchy());
    engine.input().KeyDown("Left Shift");
    RunSeconds(0.5f);
    EXPECT_TRUE(flame.activeInHierarchy()) << "the nitro burns";
    // The flame belongs to the HUD but hangs under the ridden vehicle's Exhaust node, so it moves
    // along with the car.
    EXPECT_EQ(flame.transform().parent(), vehicleRoot().transform().Find("Exhaust"));
    // The bar's fill is the car's remaining boost as a fraction of 1. Being below 1 shows that the
    // half second of nitro has used some of it.
    EXPECT_NEAR(hud().Nitrofill->fillAmount, car()->boostLeft(), 1e-4f);
    EXPECT_LT(hud().Nitrofill->fillAmount, 1);
    engine.input().KeyUp("Left Shift");
    RunSeconds(0.3f);
    EXPECT_FALSE(flame.activeInHierarchy());
    engine.input().KeyUp("Up");
    // On foot there is no speed to show.
    Key("E");
    // Gives the HUD a frame to take in that the player has got out before its panel is checked.
    Frames(1);
    EXPECT_FALSE(Active("HUD/SpeedPanel"));
}

TEST_F(PlayHud, SavePointsCountOnceAndTheirNoticeIsNotRepeatedOnARespawn) {
    Start(10);  // five save points
    EXPECT_EQ(hud().Savepointstotal, 5);
    EXPECT_EQ(TextOf("HUD/SavepointPanel/Count"), "SAVE POINTS 0/5");
    eng::Object* first = engine.Find("Levels/Level10/Savepoint0", true);
    ASSERT_TRUE(first);
    hud().Savepointreached(*first);
    EXPECT_TRUE(Active("HUD/SavepointReached"));
    EXPECT_EQ(TextOf("HUD/SavepointPanel/Count"), "SAVE POINTS 1/5");
    // Long enough for the first notice to go away by itself; otherwise the check after the second
    // call could not tell an old notice from a repeated one.
    RunSeconds(2.5f);
    EXPECT_FALSE(Active("HUD/SavepointReached"));
    hud().Savepointreached(*first);  // the respawn sets the vehicle down in it again
    EXPECT_FALSE(Active("HUD/SavepointReached"));
    EXPECT_EQ(hud().Savepointsreached, 1);
}

TEST_F(PlayHud, TheFirstDangerOfTheGameIsAnnouncedOnce) {
    Start(1);
    hud().Dangerahead();
    EXPECT_TRUE(Active("HUD/Notice"));
    EXPECT_TRUE(TextOf("HUD/Notice/Text").starts_with("DANGER AHEAD!"));
    // The flag is stored in the prefs, not just in the HUD, so the announcement counts for the
    // whole game and not for one level.
    EXPECT_EQ(prefs->GetInt("Dangerseen", 0), 1);
    // The first notice has to run out before the second call, or its text would still be up and
    // look like a repeat.
    RunSeconds(UIcontrols::kNoticeSeconds + 0.1f);
    EXPECT_FALSE(Active("HUD/Notice"));
    hud().Dangerahead();
    EXPECT_FALSE(Active("HUD/Notice")) << "the signs tell the rest";
}

TEST_F(PlayHud, TheCourseEdgesAcrossUnderAndInWater) {
    Coursebounds b;
    // The road is flat for the first 100 m and then climbs 8 m over the next 100, so that height
    // is tested against a slope too.
    b.Route = {{0, 0, 0}, {0, 0, 100}, {0, 8, 200}};
    b.Water = {{{50, 0.9f, 50}, 0, 8, 10}};
    struct Case {
        Vec3 at;
        bool off;
    };
    // Across the road the edge lies between 14 m (still on) and 16 m (off), and 14 m before the
    // first point is still on. At z = 150 the road is halfway up its climb, at height 4: y = 5 is
    // just above it, while y = -2 is 6 m under it and counts as off.
    for (Case c : {Case{{0, 0.5f, 50}, false}, Case{{14, 0.5f, 50}, false}, Case{{16, 0.5f, 50}, true},
                   Case{{0, 5, 150}, false}, Case{{0, -2, 150}, true}, Case{{50, 0.5f, 55}, true},
                   Case{{50, 1.5f, 55}, true}, Case{{0, 0.5f, -14}, false}}) {
        // (50, 1.5, 55) is above the water but 50 m off the road.
        EXPECT_EQ(b.Offcourse(c.at), c.off) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    // The surface is at 0.9, so at the same spot 0.5 is in the water and 1.5 is above it. The last
    // point is deep enough, but its x is 9 m from the centre, past the pool's 8.
    EXPECT_TRUE(b.InWater({50, 0.5f, 55}));
    EXPECT_FALSE(b.InWater({50, 1.5f, 55}));
    EXPECT_FALSE(b.InWater({59, 0.5f, 55}));
}

TEST_F(PlayHud, OffTheCourseForThreeSecondsTheVehicleGoesBackWithANotice) {
    Start(1);
    rules().Savepos = {0, 1, 60};
    vehicleRoot().transform().SetPosition({60, 1, 30});
    // 2.8 s and then 0.4 s more put the three-second limit between the two checks: nothing may
    // happen at 2.8, and the return must be done by 3.2.
    RunSeconds(2.8f);
    EXPECT_GT(vehicleRoot().transform().position().x, 50) << "not yet";
    RunSeconds(0.4f);
    // The save point written above is the target; the 0.3 m leaves room for the vehicle to settle
    // after it is set down.
    EXPECT_LT((vehicleRoot().transform().position() - Vec3{0, 1, 60}).Length(), 0.3f);
    EXPECT_TRUE(TextOf("HUD/Notice/Text").starts_with("BACK TO THE SAVE POINT\nPress R"));
    // On foot the walker goes where it likes.
    Key("E");
    // The character controller is off while the walker is moved by hand, so that it takes no part
    // in the jump, and on again before time runs.
    Charactercontrol::Obj->controller->SetEnabled(false);
    Charactercontrol::Obj->transform().SetPosition({80, 0.5f, 30});
    Charactercontrol::Obj->controller->SetEnabled(true);
    RunSeconds(4);
    // Four seconds is longer than the limit for a vehicle, so a count still at 0 means that no
    // time is added up on foot, not that it is merely short of three seconds.
    EXPECT_FLOAT_EQ(Bounds().Offseconds, 0);
}

// On its roof on the ground, with the car kit's own righting switched off (as while it still slides, or
// lands so):
// the course puts it back on its wheels where it lies.
TEST_F(PlayHud, OnItsRoofForThreeSecondsItIsPutBackOnItsWheels) {
    Start(1, "Car1");
    car()->selfRightSeconds = 0;
    car()->airLeveling = 0;
    eng::Transform& t = vehicleRoot().transform();
    // Lifted by 1.6 m so that the car has room to be turned over above the ground, and moved 20 m
    // along the course from its start.
    const Vec3 at = t.position() + Vec3{0, 1.6f, 20};
    t.SetPositionAndRotation(at, eng::Quat::Euler(0, 0, 180));
    RunSeconds(2.8f);
    EXPECT_LT(t.up().y, 0) << "still over";
    RunSeconds(0.4f);
    // The y of the up vector is 1 when level and -1 when upside down; above 0.95 means a tilt of
    // less than about 18 degrees.
    EXPECT_GT(t.up().y, 0.95f);
    // Only the horizontal distance counts, as the height changes when the car drops onto its roof
    // and is turned back.
    EXPECT_LT(std::hypot(t.position().x - at.x, t.position().z - at.z), 1.5f) << "where it lay";
    EXPECT_TRUE(TextOf("HUD/Notice/Text").starts_with("BACK ON YOUR WHEELS"));
}

TEST_F(PlayHud, TheCameraButtonCyclesTheViewsAndTheChosenOneOutlastsACourseShot) {
    Start(1);
    auto* panel = PlayercontrolUI::Obj.get();
    Camfollow& cam = *Camfollow::Obj;
    EXPECT_EQ(TextOf("HUD/CameraButton/Label"), "VIEW: NEAR");
    Press("HUD/CameraButton");
    Frames(1);
    EXPECT_EQ(TextOf("HUD/CameraButton/Label"), "VIEW: FAR");
    // The camera follows one of three anchors from the vehicle's record, stepping from Campos to
    // CamposLong to CamposTop and then round to Campos again.
    EXPECT_EQ(cam.Targetobj.get(), record().CamposLong.get());
    Key("C");
    EXPECT_EQ(cam.Targetobj.get(), record().CamposTop.get());
    // The course's "NormalView" hands back the near anchor; the chosen view returns.
    panel->SetCamview(-1);
    Frames(2);
    EXPECT_EQ(cam.Targetobj.get(), record().CamposTop.get());
    panel->Cycleview();
    Frames(1);
    EXPECT_EQ(cam.Targetobj.get(), record().Campos.get());
    EXPECT_EQ(TextOf("HUD/CameraButton/Label"), "VIEW: NEAR");
}

TEST_F(PlayHud, PlayKeepsTheFocusOffTheHudButtons) {
    prefs->SetInt("Help", 0);
    Start(1);
    RunSeconds(0.3f);
    ASSERT_TRUE(Active("HUD/Help"));
    Key("Escape");  // the help's CLOSE
    ASSERT_FALSE(Active("HUD/Help"));
    Frames(2);
    EXPECT_EQ(Selected(), "") << "not GET OUT, which one Enter would press";
    // With nothing selected Enter has no button to press, so the player must still be in the
    // vehicle.
    Key("Return");
    EXPECT_TRUE(Charactercontrol::Obj->PlayerInsidevehicle);
    // Even a focus set on purpose is dropped by the next frame, so it is not enough for the HUD to
    // start without one.
    ui->SetSelectedGameObject(Find("HUD/RepairButton"));
    Frames(1);
    EXPECT_EQ(Selected(), "");
}

}  // namespace
