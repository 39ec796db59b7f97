// The records band of the result screens in the real gameplay scene: the time with the best one and
// "NEW BEST", the medal against the level's par times, the stunt score with the level's best; what a
// finish keeps, what a fail leaves alone, and that none of it is paid for.
#include <fstream>

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "game/level/Levelpar.h"
#include "game/level/Resultrecords.h"
#include "game/level/Stunttracker.h"
#include "game/progress/Records.h"
#include "tests/game/level/LevelScene.h"

namespace {

using leveltest::LevelScene;

constexpr const char* C = "Results/LevelComplete/Records/";
constexpr const char* F = "Results/LevelFail/Records/";

class RecordsScreen : public LevelScene {
  protected:
    void SetUp() override {
        LevelScene::SetUp();
        prefs->SetInt("Help", 1);
        prefs->SetInt("Levelsunlocked", 15);
    }
    // Level 1's par times, set here so that the runs below read the same whatever the course file says.
    void Setpar(float gold, float silver, float bronze) {
        auto* par = Find("Levels/Level1/Rules")->GetComponent<Levelpar>();
        ASSERT_TRUE(par);
        par->gold = gold;
        par->silver = silver;
        par->bronze = bronze;
    }
    // A run of level 1 that reaches the finish in `seconds` with `stunts` to its name.
    void Finish(const char* vehicle, float seconds, int stunts) {
        Start(1, vehicle);
        Setpar(14.9f, 16.6f, 20.8f);
        Levelselection::Levelreward = 500;
        hud().Leveltime = seconds;
        Stunttracker::Obj->Stuntscore = stunts;
        hud().Finishline();
        hud().Showlevelcomplte();
    }
    std::string At(const char* screen, const char* part) { return TextOf(std::string(screen) + part); }
};

TEST_F(RecordsScreen, TheLevelsParTimesComeFromItsCourseFile) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
                     "assets/levels/Level3.json");
    const eng::Json par = eng::Json::parse(in).at("par");
    Start(3);
    const progress::Par p = hud().Levelpartimes();
    EXPECT_TRUE(p.Valid());
    EXPECT_FLOAT_EQ(p.gold, par.at("gold").get<float>());
    EXPECT_FLOAT_EQ(p.silver, par.at("silver").get<float>());
    EXPECT_FLOAT_EQ(p.bronze, par.at("bronze").get<float>());
}

TEST_F(RecordsScreen, EachFinishShowsItsTimeMedalAndStuntsBesideTheBests) {
    struct Run {
        const char* vehicle;
        float seconds;
        int stunts;
        const char *time, *timeNote, *medal, *medalNote, *stuntsText, *stuntsNote;
        int bestMs, keptMedal, bestStunts;
    };
    const Run runs[] = {
        {"Car1", 15.2f, 640, "TIME 0:15.20", "NEW BEST", "SILVER MEDAL", "FOR GOLD 0:14.90", "STUNTS 640",
         "NEW BEST", 15200, progress::Silver, 640},
        {"Car1", 21.0f, 300, "TIME 0:21.00", "BEST 0:15.20", "NO MEDAL", "FOR BRONZE 0:20.80", "STUNTS 300",
         "BEST 640", 15200, progress::Silver, 640},
        {"Car1", 14.0f, 900, "TIME 0:14.00", "NEW BEST (was 0:15.20)", "GOLD MEDAL", "GOLD PAR 0:14.90",
         "STUNTS 900", "NEW BEST", 14000, progress::Gold, 900},
        // Times and medals are the vehicle's own; the stunt best is the level's.
        {"Bike1", 18.5f, 200, "TIME 0:18.50", "NEW BEST", "BRONZE MEDAL", "FOR SILVER 0:16.60", "STUNTS 200",
         "BEST 900", 18500, progress::Bronze, 900},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(std::string(r.vehicle) + " " + r.time);
        prefs->SetInt("Totalcash", 1000);
        Finish(r.vehicle, r.seconds, r.stunts);
        ASSERT_TRUE(Active("Results/LevelComplete/Records"));
        EXPECT_EQ(At(C, "Time/Value"), r.time);
        EXPECT_EQ(At(C, "Time/Note"), r.timeNote);
        EXPECT_EQ(At(C, "Medal/Value"), r.medal);
        EXPECT_EQ(At(C, "Medal/Note"), r.medalNote);
        EXPECT_EQ(At(C, "Stunts/Value"), r.stuntsText);
        EXPECT_EQ(At(C, "Stunts/Note"), r.stuntsNote);
        const auto* band = Find("Results/LevelComplete/Records")->GetComponent<Resultrecords>();
        ASSERT_TRUE(band);
        EXPECT_EQ(Find(std::string(C) + "Medal/Icon")->GetComponent<eng::Image>()->color,
                  band->Medalcolor(progress::Medalfor(r.seconds, hud().Levelpartimes())));
        EXPECT_EQ(prefs->GetInt(progress::Besttimekey(1, r.vehicle)), r.bestMs);
        EXPECT_EQ(prefs->GetInt(progress::Medalkey(1, r.vehicle)), r.keptMedal);
        EXPECT_EQ(prefs->GetInt(progress::Beststuntskey(1)), r.bestStunts);
        // The reward and the stars are all that is paid: a time, a medal or stunts add nothing.
        EXPECT_EQ(Cash(), 1000 + 500 + hud().CollectedStars * 500);
    }
}

TEST_F(RecordsScreen, AFailShowsHowFarTheRunGotAndKeepsNothing) {
    Finish("Car1", 15.2f, 640);
    Start(1, "Car1");
    hud().Leveltime = 7;
    Stunttracker::Obj->Stuntscore = 1200;
    hud().ShowLevelfail();
    EXPECT_EQ(At(F, "Time/Value"), "TIME 0:07.00");
    EXPECT_EQ(At(F, "Time/Note"), "NOT FINISHED - BEST 0:15.20");
    EXPECT_EQ(At(F, "Medal/Value"), "NO MEDAL");
    EXPECT_EQ(At(F, "Stunts/Value"), "STUNTS 1200");
    EXPECT_EQ(At(F, "Stunts/Note"), "BEST 640");
    EXPECT_EQ(prefs->GetInt(progress::Besttimekey(1, "Car1")), 15200);
    EXPECT_EQ(prefs->GetInt(progress::Beststuntskey(1)), 640) << "a failed run's stunts are not kept";
}

TEST_F(RecordsScreen, ALevelWithoutParTimesAwardsNoMedal) {
    Start(1, "Car1");
    Setpar(0, 0, 0);
    hud().Leveltime = 5;
    hud().Finishline();
    hud().Showlevelcomplte();
    EXPECT_EQ(At(C, "Medal/Value"), "NO MEDAL");
    EXPECT_EQ(At(C, "Medal/Note"), "NO PAR TIMES");
    EXPECT_EQ(At(C, "Time/Note"), "NEW BEST");
    EXPECT_FALSE(prefs->HasKey(progress::Medalkey(1, "Car1")));
}

}  // namespace
