// The start of a level in the real gameplay scene: the order and times of its steps, the level chosen,
// the vehicle spawned and what the camera and the panels are hooked to.
#include <cmath>

#include "engine/ui/Canvas.h"
#include "game/level/EnableContent.h"
#include "game/level/GetVehicle.h"
#include "game/level/LevelContainer.h"
#include "game/player/Bikecontrolinputcontrol.h"
#include "game/player/Camfollow.h"
#include "tests/game/level/LevelScene.h"

namespace {

using leveltest::LevelScene;

// Counts the level roots whose own switch is on, whatever their parents' state. An empty reference
// adds nothing.
int ActiveRoots() {
    int n = 0;
    for (auto& root : LevelContainer::mee->AllLevels)
        n += root && root->activeSelf();
    return n;
}

// Walks the clock across the start: 0.5 s is in the wait, 0.5 + 0.48 = 0.98 s is just before the
// start, 1.02 s just after it, and 1.24 s is past the help's opening at 1.2 s. The loading panel
// and the empty vehicle reference are checked on the near side, so a start that comes too early
// fails as surely as one that comes late.
TEST_F(LevelScene, StartsTheLevelOneSecondAfterTheHudsFirstFrame) {
    Load(1);
    EXPECT_TRUE(LevelContainer::mee && EnableContent::mee);
    EXPECT_TRUE(Active("Lighting") && Active("Environment")) << "both shared groups come on before play";
    EXPECT_TRUE(Logged("Instart"));
    EXPECT_EQ(LevelContainer::mee->levelCount(), 15);
    EXPECT_EQ(ActiveRoots(), 0);
    RunSeconds(0.5f);
    EXPECT_TRUE(Logged("InDelay"));
    EXPECT_TRUE(Active("HUD/Loading"));
    EXPECT_FALSE(PlayercontrolUI::_CheckVehilceref);
    RunSeconds(0.48f);
    EXPECT_EQ(ActiveRoots(), 0) << "still waiting just before 1 s";
    RunSeconds(0.04f);
    EXPECT_TRUE(Logged("-------- UICOntrols EnableLevel=1"));
    EXPECT_FALSE(Active("HUD/Loading"));
    EXPECT_TRUE(LevelContainer::mee->AllLevels[0]->activeSelf());
    EXPECT_EQ(ActiveRoots(), 1);
    // Numm counts from 0, so level 1 is index 0 in AllLevels.
    EXPECT_EQ(hud().Numm, 0);
    ASSERT_TRUE(PlayercontrolUI::_CheckVehilceref);
    EXPECT_TRUE(hud().Playbg->isPlaying());
    EXPECT_TRUE(hud().Playbgambience->isPlaying());
    // The vehicle stands on the level's spawn point.
    eng::Object* spawn = Find("Levels/Level1/SpawnPoint");
    // A distance rather than equality, because the vehicle is a physics body and may have settled
    // a little since it was placed.
    EXPECT_LT((vehicleRoot().transform().position() - spawn->transform().position()).Length(), 0.5f);
    EXPECT_FALSE(Active("HUD/Help"));
    RunSeconds(0.22f);
    EXPECT_TRUE(Active("HUD/Help")) << "the first level's help opens 0.2 s after the start";
}

// The scene has 15 levels, and a number outside 1 to 15 is pulled to the nearer end: 0 and -3 play
// level 1, 16 plays level 15. The corrected number is written back to Currentlevel and a warning
// is logged, while a number in range is played as asked and logs none.
TEST_F(LevelScene, ALevelNumberOutsideTheScenesRootsStartsTheNearestLevel) {
    struct Case {
        int asked, started;
        bool warned;
    };
    for (Case c : {Case{1, 1, false}, Case{7, 7, false}, Case{15, 15, false}, Case{0, 1, true},
                   Case{16, 15, true}, Case{-3, 1, true}}) {
        SCOPED_TRACE(c.asked);
        // Without this a warning from an earlier case would still be found for a later one.
        capture->Clear();
        Start(c.asked);
        // For 16 asked, level 15 starts and the index is 14.
        EXPECT_EQ(hud().Numm, c.started - 1);
        EXPECT_TRUE(LevelContainer::mee->AllLevels[c.started - 1]->activeSelf());
        EXPECT_EQ(ActiveRoots(), 1);
        EXPECT_EQ(Levelselection::Currentlevel, c.started) << "the rules go by the level played";
        EXPECT_EQ(Logged("there is no level"), c.warned);
    }
}

// Every case loads the scene again with another vehicle. The name alone decides between car and
// motorbike, and the panel, the spawn point's car reference, the record's bike reference and the
// log line must all agree with it.
TEST_F(LevelScene, ACarOrAMotorbikeByItsNameEachWithItsOwnPanelAndTheCameraOnIt) {
    struct Case {
        const char* name;
        bool bike;
    };
    for (Case c : {Case{"Car1", false}, Case{"Car17", false}, Case{"Bike1", true}, Case{"Bike7", true}}) {
        SCOPED_TRACE(c.name);
        capture->Clear();
        Start(1, c.name);
        auto* spawn = Find("Levels/Level1/SpawnPoint")->GetComponent<Instantiateplayervehilce>();
        EXPECT_EQ(static_cast<bool>(spawn->vehicle), !c.bike) << "only a car is kept as the spawned car";
        EXPECT_EQ(static_cast<bool>(record()._Bikecontrolref), c.bike);
        EXPECT_EQ(Active("CarControls"), !c.bike);
        EXPECT_EQ(Active("BikeControls"), c.bike);
        EXPECT_FALSE(Active("PlayerControls/Joystick"));
        // The camera is compared with the record's own references, so this holds for any template,
        // whatever its objects are called.
        Camfollow& cam = *Camfollow::Obj;
        EXPECT_EQ(cam.Targetobj.get(), record().Campos.get());
        EXPECT_EQ(cam.Lookobj.get(), record().Lookobject.get());
        EXPECT_EQ(cam.Followobj.get(), record().Followobj.get());
        EXPECT_EQ(record().Followobj->parent(), nullptr) << "the follow object leaves the vehicle";
        EXPECT_EQ(cam._Thisrigidobj.get(), vehicleRoot().GetComponent<eng::Rigidbody>());
        // With a car the motorbike panel must hold no script, so nothing from a motorbike chosen
        // earlier stays hooked up.
        EXPECT_EQ(Bikecontrolinputcontrol::Obj->bikeScript.get(),
                  c.bike ? record()._Bikecontrolref.get() : nullptr);
        // The two spaces at the end are part of the text searched for.
        EXPECT_EQ(Logged("---------------------------------Goto ingame  "), !c.bike);
    }
}

// A plain search anywhere in the name: DirtBikeX counts though Bike is in the middle, while bike7
// and BIKE do not because their case differs.
TEST_F(LevelScene, TheBikeRuleLooksForBikeInTheNameWithItsCase) {
    struct Case {
        const char* name;
        bool bike;
    };
    for (Case c : {Case{"Car1", false}, Case{"Bike1", true}, Case{"DirtBikeX", true}, Case{"bike7", false},
                   Case{"BIKE", false}})
        EXPECT_EQ(Instantiateplayervehilce::IsBike(c.name), c.bike) << c.name;
    EXPECT_EQ(Instantiateplayervehilce::TemplatePath("Car3"), "Vehicles/Car3");
}

TEST_F(LevelScene, AMissingVehicleSaysSoOnScreenAndOffersTheWayBack) {
    // Uses Load and not Start, since Start asserts that a vehicle record exists.
    Load(1, "Car99");
    RunSeconds(1.05f);
    EXPECT_FALSE(PlayercontrolUI::_CheckVehilceref);
    EXPECT_TRUE(Active("HUD/NoVehicle"));
    EXPECT_NE(TextOf("HUD/NoVehicle/Window/Message").find("\"Car99\""), std::string::npos);
    EXPECT_EQ(Selected(), "MenuButton") << "the way back has the focus";
    // Brings the clock to 1.55 s, well past the 1.2 s at which the first level's help would open.
    RunSeconds(0.5f);
    EXPECT_FALSE(Active("HUD/Help")) << "no help over a level that cannot start";
    // One key press serves both checks: it must not open the pause panel, and it must leave for
    // the menu within the two frames that Key runs.
    Key("Escape");
    EXPECT_FALSE(Active("HUD/Pause")) << "no pause without a level";
    EXPECT_EQ(scenes->activeSceneName(), "Menu") << "Back takes the way to the menu";
}

TEST_F(LevelScene, APickUpPointPlacesTheChosenVehicleLaterAndHidesIt) {
    Start(1);
    eng::Object* point = engine.CreateObject("PickUp");
    // Kept inactive until its position and Vehiclepos are set, so the component comes alive with
    // both in place. The position is read straight after activation, with no frame between, so the
    // shift must have happened by then.
    point->SetActive(false);
    point->transform().SetPosition({100, 0, 100});
    auto* pickup = point->AddComponent<GetVehicle>();
    eng::Object* place = engine.CreateObject("Place");
    place->transform().SetPosition({120, 0, 80});
    pickup->Vehiclepos = place;
    point->SetActive(true);
    const eng::Vec3 p = point->transform().position();
    // The shift is checked by its limits and not by a value: x may end anywhere from 90 to 109 in
    // whole steps, so 93 gives an offset of -7.
    const eng::Vec3 offset = p - eng::Vec3{100, 0, 100};
    EXPECT_EQ(p.y, 0);
    for (float d : {offset.x, offset.z}) {
        EXPECT_EQ(d, std::floor(d));
        EXPECT_GE(d, -10);
        // The top is 9 and not 10: the range takes in its lower end but leaves out the upper.
        EXPECT_LE(d, 9);
    }
    EXPECT_EQ(pickup->pos, p);
    // The vehicle is absent at 10.9 s and present at 11.1 s, which puts its arrival at about 11 s
    // after activation.
    RunSeconds(10.9f);
    EXPECT_FALSE(pickup->Vehilceobj);
    RunSeconds(0.2f);
    ASSERT_TRUE(pickup->Vehilceobj);
    // It stands at Vehiclepos, not at the shifted pick-up point.
    EXPECT_LT((pickup->Vehilceobj->transform().position() - eng::Vec3{120, 0, 80}).Length(), 0.05f);
    EXPECT_TRUE(pickup->Vehilceobj->activeSelf());
    auto* parked = pickup->Vehilceobj->GetComponent<CheckVehilcestatusnow>();
    ASSERT_TRUE(parked);
    EXPECT_FALSE(parked->_CarController->enabled()) << "parked until the character gets in";
    // Visible at 11.1 s and hidden by 13.1 s, so the hiding is a separate, later step than the
    // placing.
    RunSeconds(2.0f);
    EXPECT_FALSE(pickup->Vehilceobj->activeSelf());
    EXPECT_EQ(PlayercontrolUI::_CheckVehilceref.get(), &record())
        << "the player's vehicle stays the spawned one";
}

}  // namespace
