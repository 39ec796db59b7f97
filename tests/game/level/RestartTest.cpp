// Failing is cheap: the pause popup's RESTART starts the level over in place, a crash or an empty health
// bar offers the continue page (a spare life or a video), and the lives count means something.
#include "engine/physics/Rigidbody.h"
#include "game/level/GetVehicle.h"
#include "game/menus/Menupage.h"
#include "game/player/Charactercontrol.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Vec3;
using leveltest::LevelScene;

// Brings a level into a used state, then restarts it or answers the continue page and checks what
// was put back. Much of that state is written straight into the HUD, the rules and the level's
// objects, so no real driving is needed to lose health or pass a save point. Objects are looked up
// below the root of the level that the HUD says is being played, as LevelContainer holds the roots
// of all levels. The spare lives are kept in the prefs, so tests that need a certain number set it
// before Start.
class Restart : public LevelScene {
  protected:
    void SetUp() override {
        LevelScene::SetUp();
        prefs->SetInt("Help", 1);
    }
    eng::Object& Root() { return *LevelContainer::mee->AllLevels[static_cast<std::size_t>(hud().Numm)]; }
    eng::Object* InLevel(const std::string& path) {
        eng::Transform* t = Root().transform().Find(path);
        return t ? &t->object() : nullptr;
    }
    float Off(Vec3 a, Vec3 b) { return (a - b).Length(); }
};

// Level 4 swings pendulums, sweeps a spinner and shuttles a block: each is where a fresh start has it.
TEST_F(Restart, TheLevelStartsOverInPlaceAsItFirstCameOn) {
    Start(4);
    const Vec3 start = vehicleRoot().transform().position();
    RunSeconds(1.95f);  // 2 s since the level came on, and its props set off
    const eng::Quat swingAt2 = InLevel("Pendulum1/Pivot")->transform().rotation();
    const Vec3 blockAt2 = InLevel("SlidingBlock6/Block")->transform().position();

    // Play on: props move, a star is taken, the vehicle is hurt and far on, the clock runs.
    RunSeconds(3);
    eng::Object* star = InLevel("Star2");
    ASSERT_TRUE(star);
    // Taking the star is played out by hand: the object goes off, and the count and the HUD's slot
    // are set to match. A restart has to undo all three.
    star->SetActive(false);
    hud().CollectedStars = 1;
    hud().EnableStars(1);
    hud().SetHealthBar(1);
    hud().Targetcount = 5;
    hud().Savepointreached(*InLevel("Savepoint0"));
    vehicleRoot().transform().SetPosition({30, 1, 200});
    rules().Savepos = {30, 1, 200};
    // The restart is called with the popup open, as its button would do, so it also has to close
    // the popup and let time run again.
    hud().Showpausepopup();

    hud().Restartlevel();
    EXPECT_FALSE(Active("HUD/Pause"));
    EXPECT_EQ(engine.time().timeScale, 1);
    // No frame has run since Restartlevel, so everything checked from here to the log line must be
    // put back within the call itself.
    EXPECT_LT(Off(vehicleRoot().transform().position(), start), 0.05f) << "back at the level's start";
    EXPECT_LT(Off(rules().Savepos, start), 0.05f) << "and so is its next respawn";
    EXPECT_TRUE(star->activeSelf());
    EXPECT_EQ(hud().CollectedStars, 0);
    EXPECT_FALSE(Active("HUD/Stars/Slot1/Star1"));
    EXPECT_FLOAT_EQ(hud().CarHealth, 1);
    EXPECT_EQ(hud().Targetcount, 0) << "the level's own count again";
    EXPECT_EQ(hud().Savepointsreached, 0);
    EXPECT_FLOAT_EQ(hud().Leveltime, 0);
    EXPECT_TRUE(Charactercontrol::Obj->PlayerInsidevehicle);
    EXPECT_EQ(scenes->activeSceneName(), "FinalScene") << "without leaving the scene";
    EXPECT_TRUE(Logged("restarted"));

    // Two seconds after the restart matches the moment the poses were noted: Start had already
    // used about 0.05 s before the 1.95 s were run. The props must therefore have begun their
    // motion anew, not carried on from where they were.
    RunSeconds(2);
    EXPECT_LT(eng::Angle(InLevel("Pendulum1/Pivot")->transform().rotation(), swingAt2), 2.0f);
    EXPECT_LT(Off(InLevel("SlidingBlock6/Block")->transform().position(), blockAt2), 0.25f);
    EXPECT_GT(hud().Leveltime, 1.9f);
}

TEST_F(Restart, AFinishedLevelComesBackWithItsFinishAndRulesOn) {
    Start(1);
    eng::Object* line = InLevel("Finish11/FinishTrigger");
    ASSERT_TRUE(line);
    hud().Finishline();
    // The finish trigger is switched off by hand, as after a finish, so that the restart has
    // something to switch back on.
    line->SetActive(false);
    hud().Restartlevel();
    EXPECT_TRUE(line->activeSelf());
    // Both have to be reset together, since Finishline stops the clock and the new run would
    // otherwise go untimed.
    EXPECT_FALSE(hud().Finishreached);
    EXPECT_TRUE(hud().Timerrunning);
    // Over a result screen there is nothing to restart.
    hud().Showlevelcomplte();
    hud().Restartlevel();
    EXPECT_TRUE(Logged("there is no level in play to restart"));
    EXPECT_TRUE(Active("Results/LevelComplete"));
}

TEST_F(Restart, FromOnFootOrAPickUpVehicleThePlayerSitsInTheLevelsVehicleAgain) {
    Start(4);
    Key("E");
    ASSERT_TRUE(Charactercontrol::Obj->OnFoot());
    auto* point = engine.FindObjectOfType<GetVehicle>();
    ASSERT_TRUE(point) << "level 4 has a pick-up point";
    // The pick-up vehicle appears only after its delay, so the wait makes sure there is one for
    // the restart to remove.
    RunSeconds(point->Instantiatedelay + 0.5f);
    eng::Object* placed = point->Vehilceobj.get();
    ASSERT_TRUE(placed);
    hud().Restartlevel();
    Frames(1);
    EXPECT_TRUE(Charactercontrol::Obj->PlayerInsidevehicle);
    // The player must be tied to the level's own vehicle in both ways, by the current record and
    // by being its child in the scene.
    EXPECT_EQ(Charactercontrol::_CheckVehilceref.get(), &record());
    EXPECT_EQ(Charactercontrol::Obj->object().parent(), &vehicleRoot());
    EXPECT_TRUE(Active("CarControls"));
    EXPECT_FALSE(point->Vehilceobj) << "its vehicle goes, and comes again after the same wait";
    RunSeconds(point->Instantiatedelay + 0.1f);
    EXPECT_TRUE(point->Vehilceobj);
}

TEST_F(Restart, ACrashOffersTheContinuePageAndALifeTakesThePlayerBackRepaired) {
    Start();
    hud().SetHealthBar(1);
    rules().Savepos = {0, 1, 80};
    hud().ShowResumepage();  // the crash zone's way
    ASSERT_TRUE(Active("HUD/Resume"));
    EXPECT_FALSE(Active("Results/LevelFail"));
    EXPECT_EQ(TextOf("HUD/Resume/Window/UseLifeButton/Label"), "USE A LIFE (3 left)");
    // Taken with the page already open, so the comparison after a second is exact.
    const float clock = hud().Leveltime;
    RunSeconds(1);
    EXPECT_FLOAT_EQ(hud().Leveltime, clock) << "the clock waits for the answer";
    Press("HUD/Resume/Window/UseLifeButton");
    EXPECT_FALSE(Active("HUD/Resume"));
    // The default of 0 differs from the expected 2, so this also shows that the new count was
    // really stored.
    EXPECT_EQ(prefs->GetInt("Lives", 0), 2);
    EXPECT_FLOAT_EQ(hud().CarHealth, 1);
    EXPECT_LT(Off(vehicleRoot().transform().position(), {0, 1, 80}), 0.05f);
    // The body must be dynamic again, or physics would not move the vehicle after the player is
    // set back.
    EXPECT_FALSE(vehicleRoot().GetComponent<eng::Rigidbody>()->isKinematic);
    EXPECT_TRUE(Charactercontrol::Obj->PlayerInsidevehicle);
}

TEST_F(Restart, WithoutASpareLifeOnlyTheVideoIsOfferedAndTheCountdownFails) {
    prefs->SetInt("Lives", 0);
    Start();
    hud().ShowResumepage();
    ASSERT_TRUE(Active("HUD/Resume"));
    Frames(1);
    EXPECT_FALSE(Find("HUD/Resume/Window/UseLifeButton")->GetComponent<eng::Button>()->interactable);
    EXPECT_EQ(Selected(), "WatchButton");
    // Called directly, past the disabled button: the method itself has to refuse when no life is
    // left, and leave the page open.
    hud().Uselifenow();
    EXPECT_TRUE(Active("HUD/Resume")) << "no life to spend";
    // Nobody answers, so the countdown runs out and the level counts as failed.
    RunSeconds(UIcontrols::kResumeSeconds + 0.1f);
    EXPECT_TRUE(Active("Results/LevelFail"));
    // The pause popup's way back wants a spare life too.
    EXPECT_EQ(prefs->GetInt("Lives", 9), 0);
}

TEST_F(Restart, AWonLevelGivesTheSpareLivesBackAndRStaysFree) {
    prefs->SetInt("Lives", 1);
    Start();
    rules().Savepos = {0, 1, 60};
    Key("R");
    EXPECT_LT(Off(vehicleRoot().transform().position(), {0, 1, 60}), 0.1f);
    EXPECT_EQ(prefs->GetInt("Lives", 0), 1) << "R costs no life";
    hud().Showlevelcomplte();
    // The win brings the count from 1 back up to the full kLives.
    EXPECT_EQ(prefs->GetInt("Lives", 0), UIcontrols::kLives);
}

}  // namespace
