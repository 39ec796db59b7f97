// Replays in the real gameplay scene: what a recording knows of the input when it begins, WATCH REPLAY
// playing the run again without touching the player's progress while the devices only work the replay,
// the kept files (last and best), the refusal of runs this game cannot play, and a ghost of changed data.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/platform/Preferences.h"
#include "game/replay/Inputtape.h"
#include "game/replay/Replaydirector.h"
#include "game/replay/Replays.h"
#include "game/replay/Replaystore.h"
#include "tests/game/level/LevelScene.h"

namespace {

using leveltest::LevelScene;

class ReplayScene : public LevelScene {
  protected:
    Inputtape& tape() { return Inputtape::Of(engine); }
    Replays& replays() { return Replays::Of(engine); }
    // The store may be replaced while a replay plays: always the engine's own.
    eng::Preferences& store() { return *engine.Get<eng::Preferences>(); }
    // Drives level 1 to its finish by keys, through the tape, and waits for the complete screen.
    void DriveToTheFinish() {
        store().SetInt("Help", 1);
        Levelselection::Levelreward = 500;
        Start(1, "Car1");
        tape().KeyDown("Up");
        for (int i = 0; i < 2000 && !hud().Finishreached; ++i)
            Frames(1);
        tape().KeyUp("Up");
        ASSERT_TRUE(hud().Finishreached) << Lines();
        RunSeconds(6);
        ASSERT_TRUE(Active("Results/LevelComplete")) << Lines();
    }
};

TEST_F(ReplayScene, ARecordingBeginsWithWhatIsHeldAndFedSinceTheLastFrame) {
    tape().KeyDown("Up");
    tape().SetAxis("Throttle", 0.5f);
    Frames(1);
    tape().KeyUp("Up");  // fed, not yet seen by a frame
    const std::vector<Tapeevent> held = tape().StartRecording();
    EXPECT_EQ(held, (std::vector<Tapeevent>{Tapeevent::Of(Tapeevent::KeyDown, "Up"),
                                            Tapeevent::Of(Tapeevent::Axis, "Throttle", 0, 0.5f)}));
    Frames(2);
    const std::vector<Tapeframe> frames = tape().StopRecording();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].events, std::vector<Tapeevent>{Tapeevent::Of(Tapeevent::KeyUp, "Up")});
    EXPECT_EQ(frames[0].seconds, 0.02f);
    EXPECT_TRUE(frames[1].events.empty());
}

TEST_F(ReplayScene, WatchReplayPlaysTheRunAgainAndLeavesTheProgressAlone) {
    DriveToTheFinish();
    const int cash = store().GetInt("Totalcash");
    const int unlocked = store().GetInt("Levelsunlocked");
    EXPECT_EQ(cash, 500 + 3 * 500);
    ASSERT_TRUE(Replaydirector::Obj);
    Replaydirector::Obj->Watchreplay();
    Frames(3);
    ASSERT_TRUE(replays().playing()) << Lines();
    EXPECT_TRUE(Active("Replay/Panel"));
    EXPECT_FALSE(Active("Results/LevelComplete"));
    // The player's keys work the replay, not the game: R would respawn, Right steer.
    RunSeconds(2);
    tape().KeyDown("R");
    tape().KeyDown("Right");
    Frames(2);
    EXPECT_EQ(replays().speed(), 4);
    EXPECT_FALSE(Logged("UIcontrols: the level has ended; R does not respawn"));
    tape().KeyUp("R");
    tape().KeyUp("Right");
    for (int i = 0; i < 3000 && replays().playing(); ++i)
        Frames(1);
    EXPECT_FALSE(replays().playing());
    EXPECT_FALSE(Active("Replay/Panel"));
    // Back on the result screen the run ended on: the same stars, the same amounts, paid once.
    EXPECT_TRUE(Active("Results/LevelComplete"));
    EXPECT_EQ(hud().CollectedStars, 3);
    EXPECT_EQ(TextOf("Results/LevelComplete/Panel3/Amount"), "2000");
    EXPECT_EQ(store().GetInt("Totalcash"), cash);
    EXPECT_EQ(store().GetInt("Levelsunlocked"), unlocked);
    // The result screen works again, WATCH REPLAY included.
    Replaydirector::Obj->Watchreplay();
    Frames(3);
    EXPECT_TRUE(replays().playing());
}

TEST_F(ReplayScene, BackRunsTheRestAndEndsOnTheResultScreen) {
    DriveToTheFinish();
    Replaydirector::Obj->Watchreplay();
    Frames(3);
    ASSERT_TRUE(replays().playing());
    tape().KeyDown("Escape");
    Frames(2);
    EXPECT_TRUE(replays().skipping());
    // The program runs the rest many frames to each one shown; here, frame by frame.
    EXPECT_GT(tape().framesPerShown, 60);
    for (int i = 0; i < 3000 && replays().playing(); ++i)
        Frames(1);
    EXPECT_FALSE(replays().playing());
    EXPECT_TRUE(Active("Results/LevelComplete"));
}

TEST_F(ReplayScene, AFinishedRunIsKeptAsTheLastAndTheBestOfItsLevelAndVehicle) {
    DriveToTheFinish();
    const float time = replays().current().runSeconds;
    EXPECT_GT(time, 5);
    scenes->LoadSceneNow("Menu");  // leaving the level ends the recording
    Replaystore& kept = *replays().store();
    Replay last, best;
    std::string error;
    ASSERT_TRUE(Replaystore::Read(kept.LastFile(1), last, error)) << error;
    ASSERT_TRUE(Replaystore::Read(kept.BestFile(1, "Car1"), best, error)) << error;
    EXPECT_TRUE(best.finished());
    EXPECT_EQ(best.runSeconds, time);
    EXPECT_EQ(best.vehicle, "Car1");
    EXPECT_GT(best.poses.size(), 100u);
    ASSERT_TRUE(kept.BestOfLevel(1));
    EXPECT_EQ(kept.BestOfLevel(1)->runSeconds, time);

    // A slower finished run of the same vehicle is the last run, not the best; a faster one is both.
    Replay slower = best;
    slower.runSeconds = time + 1;
    ASSERT_TRUE(kept.Keep(slower, error)) << error;
    ASSERT_TRUE(Replaystore::Read(kept.BestFile(1, "Car1"), best, error));
    EXPECT_EQ(best.runSeconds, time);
    Replay faster = best;
    faster.runSeconds = time - 1;
    ASSERT_TRUE(kept.Keep(faster, error));
    ASSERT_TRUE(Replaystore::Read(kept.BestFile(1, "Car1"), best, error));
    EXPECT_EQ(best.runSeconds, time - 1);
    // The best of the level with any vehicle is the fastest of the vehicles' bests.
    Replay bike = faster;
    bike.vehicle = "Bike1";
    bike.runSeconds = time - 2;
    ASSERT_TRUE(kept.Keep(bike, error));
    EXPECT_EQ(kept.BestOfLevel(1)->vehicle, "Bike1");

    // A damaged best is set aside (named in the log) and is no best any more.
    std::ofstream(kept.BestFile(1, "Bike1"), std::ios::binary | std::ios::trunc) << "SDRP\x01 damaged";
    EXPECT_EQ(kept.BestOfLevel(1)->vehicle, "Car1");
    const std::vector<std::string> notes = kept.TakeNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(
        notes[0].find("level01-best-Bike1.sdreplay: it ends too soon (truncated?); it was set aside as"),
        std::string::npos)
        << notes[0];
}

TEST_F(ReplayScene, RunsThisGameCannotPlayAreRefusedSayingWhy) {
    Load(1);
    Replay run;
    run.gameVersion = SD_VERSION_FOR_TESTS;
    run.level = 1;
    run.vehicle = "Car1";
    std::string error;
    EXPECT_TRUE(replays().Playable(run, error)) << error;
    struct Case {
        std::function<void(Replay&)> change;
        const char* error;
    };
    const Case cases[] = {
        {[](Replay& r) { r.level = 99; },
         "it names level 99, which this game does not have (it has 1 to 15)"},
        {[](Replay& r) { r.level = 0; }, "it names level 0"},
        {[](Replay& r) { r.vehicle = "Car99"; },
         "it names the vehicle \"Car99\", which this game does not have"},
        {[](Replay& r) { r.vehicle = "../../scenes/Menu"; }, "which this game does not have"},
        {[](Replay& r) { r.gameVersion = "0.0.1"; }, "recorded by version 0.0.1 of the game"},
    };
    for (const Case& c : cases) {
        Replay r = run;
        c.change(r);
        error.clear();
        EXPECT_FALSE(replays().Playable(r, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(ReplayScene, AGhostOfChangedDataIsNotDrawnAndSaysSoOnce) {
    Replay best;
    best.gameVersion = SD_VERSION_FOR_TESTS;
    best.level = 1;
    best.vehicle = "Car1";
    best.outcome = Replay::Outcome::Finished;
    best.runSeconds = 10;
    best.levelDigest = 12345;  // not the level's
    best.poses.assign(10, Replaypose{});
    std::string error;
    Replaystore kept(dataDir.path());
    ASSERT_TRUE(kept.Keep(best, error)) << error;
    Start(1);
    Frames(2);
    EXPECT_FALSE(Find("Ghost Car1"));
    Start(1);
    Frames(2);
    int said = 0;
    for (const auto& l : capture->Lines())
        said +=
            l.text.find("is not drawn: the level's data changed since it was recorded") != std::string::npos;
    EXPECT_EQ(said, 1) << Lines();
}

}  // namespace

namespace {

// The replays folder is the data folder's own: a link someone put in its place, or a FIFO in place of a
// file, gives an error naming it, never a write through the link or a hang.
TEST(Replaystore, FollowsNoLinkAndWaitsOnNoFifo) {
    eng::test::TempDir data, elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.path(), data.path() / Replaystore::kFolder);
    Replaystore kept(data.path());
    Replay run;
    run.level = 3;
    run.vehicle = "Car1";
    std::string error;
    EXPECT_FALSE(kept.Keep(run, error));
    EXPECT_NE(error.find("replays"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));

    eng::test::TempDir other;
    std::filesystem::create_directory(other.path() / Replaystore::kFolder);
    Replaystore fifo(other.path());
    ASSERT_EQ(mkfifo(fifo.BestFile(3, "Car1").c_str(), 0600), 0);
    EXPECT_FALSE(fifo.BestOfLevel(3));
    const std::vector<std::string> notes = fifo.TakeNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("level03-best-Car1.sdreplay"), std::string::npos) << notes[0];
}

}  // namespace
