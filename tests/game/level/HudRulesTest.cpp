// The HUD's rules in the real gameplay scene: health and repairs, stars, help, pause, the respawn pages,
// the results with their unlock rule and came-from flags, and leaving the scene.
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/menus/Menupage.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Vec3;
using leveltest::LevelScene;

class Hud : public LevelScene {
  protected:
    void SetUp() override {
        // The base comes first, because prefs is null until it has installed the preferences.
        LevelScene::SetUp();
        prefs->SetInt("Help", 1);  // the tutorial is its own test
    }
    // What the bar shows, as against CarHealth, what the HUD reckons with; the tests check both,
    // since one could change without the other.
    float Fill() { return hud().HealthBar->fillAmount; }
    // Install is called here to get at the service that is already running. The result is the
    // number of tweens on the repair button.
    int Pulses() { return eng::Tweens::Install(engine).CountOn(*hud().RepairBtn); }
};

// A full hit costs an eighth of the health: 1 - 8 x 0.125 = 0. The ninth would go below, so the
// value is held at 0 and the run begins to end.
TEST_F(Hud, HeadOnHitsEmptyTheBarInEightAndTheNinthEndsTheRunTwoSecondsLater) {
    Start();
    for (int i = 0; i < 8; ++i)
        hud().SetHealthBar(1);
    EXPECT_FLOAT_EQ(hud().CarHealth, 0);
    EXPECT_FLOAT_EQ(Fill(), 0);
    EXPECT_FALSE(Active("HUD/OutOfHealth")) << "an empty bar is not yet below empty";
    hud().SetHealthBar(1);
    EXPECT_FLOAT_EQ(hud().CarHealth, 0);
    EXPECT_TRUE(Active("HUD/OutOfHealth"));
    RunSeconds(1.5f);
    hud().SetHealthBar(0.5f);  // another hit starts the wait again
    // The last hit came at 1.5 s, so the wait now ends at 3.5 s. At 3.4 s there is still no page,
    // though the first wait would have ended at 2 s; at 3.6 s it is there.
    RunSeconds(1.9f);
    EXPECT_FALSE(Active("HUD/Resume"));
    RunSeconds(0.2f);
    EXPECT_TRUE(Logged("---- show resume page"));
    // The continue page comes first; without taking it the run fails.
    EXPECT_TRUE(Active("HUD/Resume"));
    // The vehicle is held still while the player decides.
    EXPECT_TRUE(vehicleRoot().GetComponent<eng::Rigidbody>()->isKinematic);
    Press("HUD/Resume/Window/NoThanksButton");
    EXPECT_TRUE(Active("Results/LevelFail"));
    EXPECT_TRUE(Menupage::Isfromelevelfail);
}

// Follows the damage from the car's physics through its onDamage event to the bar, and then the
// two cases in which the event must change nothing.
TEST_F(Hud, TheCarsOwnHitsReachTheBarWhileItIsDrivenAndThereIsAHud) {
    Start();
    eng::CarController* c = car();
    ASSERT_TRUE(c);
    // A wall across the road ahead, driven into at full throttle.
    eng::Object* wall = engine.CreateObject("Wall");
    // Relative to the vehicle, so it stands 25 units down the road wherever the car starts. Raised
    // by 1 and scaled to a height of 2, it spans from the car's own level to 2 above.
    wall->transform().SetPosition(vehicleRoot().transform().position() + Vec3{0, 1, 25});
    wall->transform().SetLocalScale({12, 2, 1});
    wall->AddComponent<eng::BoxCollider>();
    engine.input().SetAxis("Vertical", 1);
    RunSeconds(4);
    engine.input().SetAxis("Vertical", 0);
    ASSERT_GT(c->hitCount(), 0) << "the car hit the wall";
    EXPECT_LT(hud().CarHealth, 1);
    EXPECT_TRUE(Logged("SetHealthBar value="));
    // A parked car, or one without a HUD, reports to nobody.
    const float health = hud().CarHealth;
    // The event is fired by hand with a full hit, which would cost 0.125 if it got through.
    c->SetEnabled(false);
    c->onDamage.Invoke(1);
    EXPECT_FLOAT_EQ(hud().CarHealth, health);
    c->SetEnabled(true);
    // Taken before Obj is cleared, because hud() goes through Obj and could not be used after it.
    UIcontrols& bar = hud();
    UIcontrols::Obj = nullptr;
    c->onDamage.Invoke(1);
    EXPECT_FLOAT_EQ(bar.CarHealth, health);
}

TEST_F(Hud, AGlancingHitCostsNothingButIsLoggedAndShown) {
    Start();
    // A deliberately wrong fill: a hit of 0 must draw the bar again from the health, which brings
    // it back to 1.
    hud().HealthBar->fillAmount = 0.3f;
    hud().SetHealthBar(0);
    EXPECT_FLOAT_EQ(hud().CarHealth, 1);
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_TRUE(Logged("SetHealthBar value=0"));
    hud().SetHealthBar(0.5f);
    EXPECT_TRUE(Logged("SetHealthBar value=0.5"));
    // Half a hit costs 0.5 / 8 = 0.0625.
    EXPECT_FLOAT_EQ(hud().CarHealth, 0.9375f);
}

TEST_F(Hud, TheRepairButtonPulsesBelowSeventyPercentUntilARepair) {
    // Stored before Start so that the HUD begins with no repairs in hand; the repair below then
    // takes the count from 0 to -1.
    prefs->SetInt("RepairCount", 0);
    Start();
    hud().SetHealthBar(1);
    hud().SetHealthBar(1);  // 0.75
    // 0.75 is still above the limit of 0.7; the third hit brings 0.625 and sets off the pulse.
    EXPECT_FALSE(hud().IsAnimRepairBtn);
    EXPECT_EQ(Pulses(), 0);
    hud().SetHealthBar(1);  // 0.625
    EXPECT_TRUE(hud().IsAnimRepairBtn);
    EXPECT_EQ(Pulses(), 1);
    RunSeconds(0.25f);
    // A quarter of a second in, the button is caught partway through its swing between 1 and 1.1.
    const float mid = hud().RepairBtn->transform().localScale().x;
    EXPECT_GT(mid, 1.0f);
    EXPECT_LT(mid, 1.1f);
    hud().SetHealthBar(1);
    EXPECT_EQ(Pulses(), 1) << "further hits do not start another pulse";
    hud().RepairCar();
    EXPECT_FALSE(hud().IsAnimRepairBtn);
    EXPECT_EQ(Pulses(), 0);
    // Stopping a tween halfway would leave the button slightly enlarged, so the scale has to be
    // set back as well.
    EXPECT_EQ(hud().RepairBtn->transform().localScale(), Vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(hud().CarHealth, 1);
    EXPECT_FLOAT_EQ(Fill(), 1);
    // The default of 99 would show up here if the count had not been stored at all.
    EXPECT_EQ(prefs->GetInt("RepairCount", 99), -1) << "the count goes down without a limit";
    EXPECT_EQ(hud().RepairCount, -1);
}

TEST_F(Hud, ARepairMendsTheCarAndItsTopSpeed) {
    Start();
    eng::CarController* c = car();
    ASSERT_TRUE(c);
    const float top = c->topSpeedAtWakeKmh;
    // Damage is imitated by cutting the top speed to 70 percent; a repair puts back the value the
    // car woke with, not one worked out from the present speed.
    c->topSpeedKmh = top * 0.7f;
    hud().RepairNow();
    EXPECT_FLOAT_EQ(c->topSpeedKmh, top);
}

// Refilling the bar does not call off the wait the ninth hit began. The repair comes after 1 s,
// and at 2.1 s the continue page appears all the same.
TEST_F(Hud, ARepairInTheLastSecondsDoesNotSaveTheRun) {
    Start();
    for (int i = 0; i < 9; ++i)
        hud().SetHealthBar(1);
    RunSeconds(1);
    hud().RepairNow();
    EXPECT_FLOAT_EQ(Fill(), 1);
    RunSeconds(1.1f);
    EXPECT_TRUE(Active("HUD/Resume"));
}

TEST_F(Hud, ResetPutsTheCarUprightThreeUnitsUpAndLeavesAMotorbikeAlone) {
    Start(1, "Car1");
    eng::Transform& t = vehicleRoot().transform();
    // The car is pitched and rolled as well as turned. A reset keeps only the heading of 30
    // degrees and adds 3 to the height, from 1 to 4.
    t.SetPositionAndRotation({5, 1, 40}, eng::Quat::Euler(80, 30, 40));
    hud().ResetCar();
    EXPECT_LT((t.position() - Vec3{5, 4, 40}).Length(), 1e-3f);
    EXPECT_LT(eng::Angle(t.rotation(), eng::Quat::Euler(0, 30, 0)), 0.5f);

    // Start loads the scene again with another vehicle, so its transform has to be fetched anew
    // and t is not used any more.
    Start(1, "Bike1");
    eng::Transform& b = vehicleRoot().transform();
    b.SetPosition({5, 1, 40});
    hud().ResetCar();
    EXPECT_LT((b.position() - Vec3{5, 1, 40}).Length(), 1e-3f);
}

TEST_F(Hud, StarsLightTheirIconAndFireTheirTrigger) {
    Start();
    auto* animator = hud().Staranimator.get();
    ASSERT_TRUE(animator);
    hud().EnableStars(2);
    // The argument counts from 1 and lights only its own icon: 2 leaves the first one dark.
    EXPECT_FALSE(Active("HUD/Stars/Slot1/Star1"));
    EXPECT_TRUE(Active("HUD/Stars/Slot2/Star2"));
    EXPECT_TRUE(animator->IsTriggerSet("Star2"));
    hud().EnableStars(3);
    EXPECT_TRUE(Active("HUD/Stars/Slot3/Star3"));
    // More stars than icons, or none: nothing is read past the icons.
    for (int count : {4, 0, -1}) {
        hud().EnableStars(count);
        EXPECT_TRUE(Logged("has no icon"));
    }
}

TEST_F(Hud, TheHelpShowsOnTheFirstLevelUntilItWasClosedOnce) {
    struct Case {
        int level, stored;
        bool shown;
    };
    // Only the first level with nothing stored shows the help; the other two rows each break one
    // of the conditions.
    for (Case c : {Case{1, 0, true}, Case{1, 1, false}, Case{2, 0, false}}) {
        SCOPED_TRACE(c.level * 10 + c.stored);
        // Stored before Start, in time for the level's start to read it.
        prefs->SetInt("Help", c.stored);
        Start(c.level);
        RunSeconds(0.25f);
        EXPECT_EQ(Active("HUD/Help"), c.shown);
    }
    prefs->SetInt("Help", 0);
    Start(1);
    RunSeconds(0.25f);
    EXPECT_EQ(TextOf("HUD/Help/Window/Hint"), "Steer with the Left and Right arrows (or A and D).");
    EXPECT_EQ(Selected(), "OkButton");
    // The key goes to the selected button, and OK moves on to the next hint instead of closing the
    // help.
    Key("Return");
    EXPECT_EQ(TextOf("HUD/Help/Window/Hint"), "Hold Up (or W) to drive.") << "Enter presses OK";
    Key("Escape");
    EXPECT_FALSE(Active("HUD/Help")) << "Back closes the help";
    EXPECT_FALSE(Active("HUD/Pause")) << "and the same key does not pause";
    // Closing with Back partway through counts as having seen the help, just as reading to the end
    // would.
    EXPECT_EQ(prefs->GetInt("Help", 0), 1);
}

TEST_F(Hud, EscapeBackAndStartPauseAndResume) {
    Start();
    // Each of the three keys both opens and closes the pause, so every round ends as it began, at
    // full speed.
    for (const char* key : {"Escape", "AC Back", "Pause"}) {
        SCOPED_TRACE(key);
        Key(key);
        EXPECT_TRUE(Active("HUD/Pause"));
        EXPECT_EQ(engine.time().timeScale, 0);
        EXPECT_EQ(Selected(), "ResumeButton");
        const float before = engine.time().time();
        // Frames still run while the time scale is 0, which is how the keys go on working during a
        // pause.
        Frames(10);
        EXPECT_EQ(engine.time().time(), before) << "the game stands still";
        Key(key);
        EXPECT_FALSE(Active("HUD/Pause"));
        EXPECT_EQ(engine.time().timeScale, 1);
    }
    Key("Escape");
    Key("Down");
    EXPECT_EQ(Selected(), "RestartButton");
    Key("Down");
    EXPECT_EQ(Selected(), "RespawnButton");
    Key("Return");
    EXPECT_TRUE(Active("HUD/Lives")) << "over the pause, which waits under it";
    EXPECT_EQ(engine.time().timeScale, 0);
    // One press closes the page on top and no more, so the pause is still open under it.
    Key("Escape");
    EXPECT_FALSE(Active("HUD/Lives"));
    EXPECT_TRUE(Active("HUD/Pause"));
}

TEST_F(Hud, TheLivesPageCountsTheLifeInPlayAndARespawnSpendsOne) {
    Start();
    hud().ShowLivesPage();
    // The page shows the stored lives plus the one in play: 3 + 1 when nothing has been stored,
    // and 6 + 1 = 7 below.
    EXPECT_TRUE(TextOf("HUD/Lives/Window/Count").starts_with("You have 4 Lives\n"));
    prefs->SetInt("Lives", 6);
    hud().ShowLivesPage();
    EXPECT_TRUE(TextOf("HUD/Lives/Window/Count").starts_with("You have 7 Lives\n"));
    EXPECT_EQ(Selected(), "RespawnButton");
    hud().SetHealthBar(1);
    // The save pose is written by hand, in place of driving through a save point.
    rules().Savepos = {3, 1, 50};
    rules().Saverot = {0, 90, 0};
    Key("Return");
    EXPECT_FALSE(Active("HUD/Lives"));
    EXPECT_LT((vehicleRoot().transform().position() - Vec3{3, 1, 50}).Length(), 0.05f);
    // Only the stored number is spent, from 6 to 5.
    EXPECT_EQ(prefs->GetInt("Lives", 0), 5);
    EXPECT_FLOAT_EQ(hud().CarHealth, 1) << "a life brings the vehicle back repaired";
    EXPECT_TRUE(TextOf("HUD/Notice/Text").starts_with("ONE LIFE USED"));
}

TEST_F(Hud, RKeyPutsTheVehicleBackAtItsSavePoseAtRest) {
    struct Case {
        const char* vehicle;
        const char* panel;
    };
    for (Case c : {Case{"Car1", "CarControls"}, Case{"Bike1", "BikeControls"}}) {
        SCOPED_TRACE(c.vehicle);
        Start(1, c.vehicle);
        rules().Savepos = {2, 1, 60};
        rules().Saverot = {0, 45, 0};
        auto* body = vehicleRoot().GetComponent<eng::Rigidbody>();
        // The state a crash leaves behind: a frozen body and no controls. The respawn has to undo
        // both, for a car and for a motorbike, each with its own panel.
        body->isKinematic = true;
        Find(c.panel)->SetActive(false);
        // Riding a moving platform, as its course rule makes it: the respawn takes it off the deck.
        eng::Object* deck = engine.CreateObject("Deck");
        vehicleRoot().transform().SetParent(&deck->transform(), true);
        Key("R");
        eng::Transform& t = vehicleRoot().transform();
        deck->transform().SetPosition({20, 0, 0});  // would carry the vehicle away if still aboard
        EXPECT_EQ(t.parent(), nullptr);
        EXPECT_LT((t.position() - Vec3{2, 1, 60}).Length(), 0.1f);
        EXPECT_LT(eng::Angle(t.rotation(), eng::Quat::Euler(0, 45, 0)), 1.0f);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_LT(body->velocity.Length(), 1.0f);
        EXPECT_TRUE(Active(c.panel));
        EXPECT_TRUE(Logged("--- Car Controls Enable"));
    }
}

TEST_F(Hud, CompleteUnlocksTheNextLevelOnlyFromTheHighestUnlocked) {
    struct Case {
        int level, stored, after;
    };
    // Finishing level 4 with 4 unlocked opens 5, while playing level 2 again with 4 unlocked
    // leaves 4. The level after the current one opens only when the current one is the highest so
    // far.
    for (Case c : {Case{4, 4, 5}, Case{2, 4, 4}, Case{15, 15, 16}, Case{1, 1, 2}}) {
        SCOPED_TRACE(c.level);
        prefs->SetInt("Levelsunlocked", c.stored);
        Start(c.level);
        hud().Showlevelcomplte();
        EXPECT_EQ(prefs->GetInt("Levelsunlocked", 0), c.after);
        EXPECT_TRUE(Active("Results/LevelComplete"));
        EXPECT_FALSE(hud().Playbg->isPlaying());
        EXPECT_FALSE(hud().Playbgambience->isPlaying());
    }
}

TEST_F(Hud, EveryResultScreenAndWayOutPutsTheTimeBackToOne) {
    Start();
    // The pause has set the time scale to 0; the fail screen must lift that and also close the
    // pause page.
    hud().Showpausepopup();
    hud().ShowLevelfail();
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FALSE(Active("HUD/Pause"));
    // A level ends only once, so the complete screen needs a level loaded afresh.
    Start();
    engine.time().timeScale = 0.3f;
    hud().Showlevelcomplte();
    EXPECT_EQ(engine.time().timeScale, 1);
    engine.time().timeScale = 0;
    hud().ShowMenu();
    EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(Hud, TheWaysOutLoadTheMenuWithTheirCameFromFlags) {
    struct Case {
        const char* path;
        bool fromComplete, fromFail;
    };
    // Only Next sets the complete flag. The fail flag is set as the fail screen comes up, so it is
    // there whichever button is pressed.
    for (Case c :
         {Case{"Results/LevelComplete/NextBtn", true, false},
          Case{"Results/LevelComplete/HomeBtn", false, false},
          Case{"Results/LevelFail/RetryBtn", false, true}, Case{"Results/LevelFail/HomeBtn", false, true}}) {
        SCOPED_TRACE(c.path);
        // The flags are class-wide and outlive the scene, so each row has to clear what the one
        // before it set.
        Menupage::Isfromlevelcomplete = Menupage::Isfromelevelfail = false;
        Start(1);
        if (std::string(c.path).starts_with("Results/LevelFail"))
            hud().ShowLevelfail();
        else
            hud().Showlevelcomplte();
        RunSeconds(1);
        Press(c.path);
        // Checked before the next frame: the press itself switches the level off and shows the
        // leaving page, and the scene changes a frame later.
        EXPECT_FALSE(LevelContainer::mee->AllLevels[0]->activeSelf()) << "the level root goes off first";
        EXPECT_TRUE(Active("HUD/Leaving"));
        EXPECT_EQ(Menupage::Isfromlevelcomplete, c.fromComplete);
        EXPECT_EQ(Menupage::Isfromelevelfail, c.fromFail);
        Frames(1);
        EXPECT_EQ(scenes->activeSceneName(), "Menu");
    }
}

TEST_F(Hud, ALevelEndsOnceAndPaysOnce) {
    Levelselection::Levelreward = 1000;
    Start();
    hud().CollectedStars = 1;
    hud().Showlevelcomplte();
    const int paid = Cash();
    // 1000 for the level and 500 for the one star.
    EXPECT_EQ(paid, 1500);
    hud().ShowLevelfail();
    hud().Showlevelcomplte();
    EXPECT_EQ(Cash(), paid);
    EXPECT_FALSE(Active("Results/LevelFail"));
    EXPECT_TRUE(Logged("the level has already ended"));
    EXPECT_FALSE(Menupage::Isfromelevelfail);
    rules().Savepos = {0, 1, 90};
    Key("R");
    // The save pose was moved to z = 90 first, so a respawn would have shown as a jump to that
    // spot.
    EXPECT_GT((vehicleRoot().transform().position() - Vec3{0, 1, 90}).Length(), 1)
        << "no respawn after the end";
}

TEST_F(Hud, TheCashRewardIsTakenOncePerLevel) {
    prefs->SetInt("Totalcash", 1200);
    Start();
    hud().WatchVideo5000();
    EXPECT_EQ(Cash(), 6200);
    // The reward adds 5000 to the stored 1200, and the button goes dead, which keeps a second
    // press from paying again.
    EXPECT_FALSE(hud().Watch500Btn->interactable);
}

TEST_F(Hud, TheResumeCountdownFailsTheLevelWhenItRunsOut) {
    Start();
    // The page and its flag are set by hand here, so the countdown starts from its full 7 s at
    // this point.
    hud().Resumepage->SetActive(true);
    hud().Showingresumepage = true;
    RunSeconds(3.1f);
    // After 3.1 of 7 s, 3.9 are left. The ring shows 3.9 / 7, and the figure is rounded up to 4.
    EXPECT_NEAR(hud().Resumefillimg->fillAmount, 3.9f / 7, 0.01f);
    EXPECT_EQ(TextOf("HUD/Resume/Window/Timer/Seconds"), "4");
    // Brings the total to 7.05 s, just past the end; running out has the same outcome as No
    // Thanks.
    RunSeconds(3.95f);
    EXPECT_FALSE(hud().Showingresumepage);
    EXPECT_FALSE(Active("HUD/Resume"));
    EXPECT_TRUE(Active("Results/LevelFail"));
}

TEST_F(Hud, TheResumePageWorksByKeys) {
    Start();
    hud().Offercontinue();
    // Lets the page come up and take the selection.
    Frames(2);
    EXPECT_EQ(Selected(), "UseLifeButton");
    Key("Right");
    EXPECT_EQ(Selected(), "UseLifeButton") << "a steering key as it comes up moves nothing";
    // After this wait the page listens to the arrow keys, and each press moves one button on.
    RunSeconds(0.7f);
    Key("Right");
    EXPECT_EQ(Selected(), "WatchButton");
    Key("Right");
    EXPECT_EQ(Selected(), "NoThanksButton");
    Key("Return");
    EXPECT_FALSE(Active("HUD/Resume"));
    EXPECT_TRUE(Active("Results/LevelFail"));
    EXPECT_EQ(Selected(), "RetryBtn");
    // The fail screen has only just come up, so a steering key still held from driving must not
    // move its choice to another button.
    Key("Left");
    EXPECT_EQ(Selected(), "RetryBtn") << "the fail screen keeps its first choice too";
}

TEST_F(Hud, AWatchedVideoResumesRepairedAtTheSavePose) {
    Start();
    // Three hits leave 0.625, below the limit of 0.7, so the repair button is pulsing and the
    // video has to stop that too.
    for (int i = 0; i < 3; ++i)
        hud().SetHealthBar(1);
    rules().Savepos = {1, 1, 30};
    hud().Resumepage->SetActive(true);
    hud().Showingresumepage = true;
    // Changed behind the HUD's back after the start; seeing 5 in the HUD afterwards proves that it
    // read the stored count again.
    prefs->SetInt("RepairCount", 5);
    hud().Watchvideonow();
    EXPECT_FALSE(Active("HUD/Resume"));
    EXPECT_FALSE(hud().Showingresumepage);
    EXPECT_FLOAT_EQ(hud().CarHealth, 1);
    EXPECT_FALSE(hud().IsAnimRepairBtn);
    EXPECT_EQ(hud().RepairCount, 5) << "read again, not spent";
    EXPECT_LT((vehicleRoot().transform().position() - Vec3{1, 1, 30}).Length(), 0.05f);
}

}  // namespace
