// Best times, medals and stunt scores kept in the preferences: which finish is a new best, which medal a
// time wins, what an older or damaged file gives, and that the records reach the file with the progress.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/platform/Preferences.h"
#include "game/progress/Cash.h"
#include "game/progress/Records.h"
#include "tests/support/EngineFixture.h"

namespace {

using progress::Par;

const Par kPar{30, 36, 45};

// A store that starts from a file written before the run, as a player's device holds it.
struct Stored : eng::test::Headless {
    explicit Stored(const std::string& fileText) {
        if (!fileText.empty()) std::ofstream(dataDir.path() / "prefs.json") << fileText;
        prefs = &eng::Preferences::Install(engine, dataDir.path());
    }
    // The file as the next start reads it.
    eng::Preferences::Entries Reread() {
        prefs->Save();
        eng::Preferences again(dataDir.path(), engine.log());
        return again.entries();
    }
    eng::Preferences* prefs = nullptr;
};

const char* kOldFile =
    R"({"format": 1, "ints": {"Levelsunlocked": 6, "Totalcash": 12500, "Help": 1},)"
    R"( "floats": {}, "strings": {"Vehiclesunlocked": "11000000000000000000000000000000000", "myName": "Anna"}})";

TEST(Records, BestTimesPerLevelAndVehicleFromAnOldOrDamagedFile) {
    struct Case {
        const char* name;
        std::string file;  // prefs.json before the run; empty: a first start
        float seconds;     // the finish of level 3 with Car1
        float before;      // the best read back before the finish
        bool newbest;
        int storedMs;  // "Besttime_3_Car1" afterwards
        bool warned;   // the stored value was no record
    };
    auto with = [](const std::string& ints) {
        return R"({"format": 1, "ints": {"Totalcash": 100)" + ints + R"(}, "floats": {}, "strings": {}})";
    };
    const Case cases[] = {
        {"first start", "", 42.37f, -1, true, 42370, false},
        {"a file from before the records", kOldFile, 42.37f, -1, true, 42370, false},
        {"slower than the best", with(R"(, "Besttime_3_Car1": 40000)"), 42.37f, 40, false, 40000, false},
        {"faster than the best", with(R"(, "Besttime_3_Car1": 40000)"), 39.98f, 40, true, 39980, false},
        {"as fast as the best is no new best", with(R"(, "Besttime_3_Car1": 40000)"), 40.0f, 40, false, 40000,
         false},
        {"another vehicle's best is its own", with(R"(, "Besttime_3_Car2": 10000)"), 42.37f, -1, true, 42370,
         false},
        {"another level's best is its own", with(R"(, "Besttime_4_Car1": 10000)"), 42.37f, -1, true, 42370,
         false},
        {"a time of 0 is no record", with(R"(, "Besttime_3_Car1": 0)"), 42.37f, -1, true, 42370, true},
        {"nor is a negative one", with(R"(, "Besttime_3_Car1": -5)"), 42.37f, -1, true, 42370, true},
        {"nor text", R"({"format": 1, "ints": {}, "floats": {}, "strings": {"Besttime_3_Car1": "fast"}})",
         42.37f, -1, true, 42370, true},
        {"no finish keeps nothing", with(R"(, "Besttime_3_Car1": 40000)"), -1, 40, false, 40000, false},
        {"nor does a time that is no number", with(R"(, "Besttime_3_Car1": 40000)"),
         std::numeric_limits<float>::quiet_NaN(), 40, false, 40000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stored store(c.file);
        EXPECT_NEAR(progress::Besttime(store.engine, 3, "Car1"), c.before, 1e-4f);
        const progress::Finishrecord r = progress::Keepfinish(store.engine, 3, "Car1", c.seconds, kPar);
        EXPECT_EQ(r.newbest, c.newbest);
        EXPECT_NEAR(r.previousbest, c.before, 1e-4f);
        bool warned = false;
        for (const auto& l : store.capture->Lines())
            warned |=
                l.level == eng::LogLevel::Warning && l.text.find("Besttime_3_Car1") != std::string::npos;
        EXPECT_EQ(warned, c.warned);
        const auto kept = store.Reread();
        ASSERT_TRUE(kept.count("Besttime_3_Car1"));
        EXPECT_EQ(std::get<int>(kept.at("Besttime_3_Car1")), c.storedMs);
        if (c.file == kOldFile) {
            // What the old file held is all still there beside the new key.
            EXPECT_EQ(std::get<int>(kept.at("Levelsunlocked")), 6);
            EXPECT_EQ(std::get<int>(kept.at("Totalcash")), 12500);
            EXPECT_EQ(std::get<std::string>(kept.at("myName")), "Anna");
            EXPECT_EQ(std::get<int>(kept.at("Medal_3_Car1")), progress::Bronze);
            EXPECT_EQ(kept.size(), 7u);
        }
    }
}

TEST(Records, TheMedalATimeWins) {
    struct Case {
        const char* name;
        float seconds;
        Par par;
        int medal;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"under gold", 29.5f, kPar, progress::Gold},
        {"on the gold time", 30, kPar, progress::Gold},
        {"just over gold", 30.01f, kPar, progress::Silver},
        {"on the silver time", 36, kPar, progress::Silver},
        {"on the bronze time", 45, kPar, progress::Bronze},
        {"over bronze", 45.01f, kPar, progress::Nomedal},
        {"no finish", -1, kPar, progress::Nomedal},
        {"a zero time", 0, kPar, progress::Nomedal},
        {"no par times yet", 10, Par{}, progress::Nomedal},
        {"par times out of order", 10, Par{36, 30, 45}, progress::Nomedal},
        {"two par times alike", 10, Par{30, 30, 45}, progress::Nomedal},
        {"a par time that is no number", 10, Par{30, 36, nan}, progress::Nomedal},
        {"a negative gold", 10, Par{-1, 36, 45}, progress::Nomedal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress::Medalfor(c.seconds, c.par), c.medal) << c.name;
    EXPECT_STREQ(progress::Medalname(progress::Gold), "GOLD");
    EXPECT_STREQ(progress::Medalname(progress::Nomedal), "");
    EXPECT_FLOAT_EQ(progress::Partime(kPar, progress::Silver), 36);
}

// A medal once won stays won: a slower run, or par times made harder later, never take it back.
TEST(Records, TheKeptMedalOnlyEverGetsBetter) {
    struct Run {
        float seconds;
        Par par;
        int medal;      // won by the run
        int kept;       // kept afterwards
        bool newmedal;  // better than before
    };
    const Run runs[] = {
        {50, kPar, progress::Nomedal, progress::Nomedal, false},
        {44, kPar, progress::Bronze, progress::Bronze, true},
        {33, kPar, progress::Silver, progress::Silver, true},
        {40, kPar, progress::Bronze, progress::Silver, false},
        {33, Par{20, 25, 30}, progress::Nomedal, progress::Silver, false},
        {29, kPar, progress::Gold, progress::Gold, true},
    };
    Stored store("");
    for (const Run& run : runs) {
        SCOPED_TRACE(run.seconds);
        const auto r = progress::Keepfinish(store.engine, 7, "Bike2", run.seconds, run.par);
        EXPECT_EQ(r.medal, run.medal);
        EXPECT_EQ(r.bestmedal, run.kept);
        EXPECT_EQ(r.newmedal, run.newmedal);
        EXPECT_EQ(progress::Storedmedal(store.engine, 7, "Bike2"), run.kept);
    }
    store.prefs->SetInt("Medal_7_Bike2", 9);
    EXPECT_EQ(progress::Storedmedal(store.engine, 7, "Bike2"), progress::Nomedal) << "9 is no medal";
    EXPECT_FALSE(store.prefs->HasKey("Medal_7_Bike2"));
}

TEST(Records, MedalsAreCountedOnceALevelAndVehicle) {
    Stored store("");
    auto& e = store.engine;
    progress::Keepfinish(e, 1, "Car1", 20, kPar);   // gold
    progress::Keepfinish(e, 1, "Car1", 40, kPar);   // still gold
    progress::Keepfinish(e, 2, "Car1", 40, kPar);   // bronze
    progress::Keepfinish(e, 1, "Bike1", 35, kPar);  // silver
    progress::Keepfinish(e, 9, "Car7", 20, kPar);   // a vehicle not counted
    const auto c = progress::Countmedals(e, {"Car1", "Bike1"}, 15);
    EXPECT_EQ(c.gold, 1);
    EXPECT_EQ(c.silver, 1);
    EXPECT_EQ(c.bronze, 1);
    EXPECT_EQ(c.of, 30);
    const auto none = progress::Countmedals(e, {}, 15);
    EXPECT_EQ(none.of, 0);
}

TEST(Records, TheBestStuntScoreOfALevel) {
    struct Step {
        int score;
        int previous;
        bool newbest;
    };
    const Step steps[] = {{0, 0, false},     {850, 0, true},    {400, 850, false},
                          {850, 850, false}, {1200, 850, true}, {-30, 1200, false}};
    Stored store(kOldFile);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.score);
        const auto r = progress::Keepstunts(store.engine, 5, s.score);
        EXPECT_EQ(r.previousbest, s.previous);
        EXPECT_EQ(r.newbest, s.newbest);
    }
    EXPECT_EQ(std::get<int>(store.Reread().at("Beststunts_5")), 1200);
    EXPECT_EQ(progress::Beststunts(store.engine, 4), 0);
}

// The records are written in the same frame as the payment of the level, so the frame's one atomic
// replace of the file carries both, or neither.
TEST(Records, ReachTheFileInTheFrameOfThePayment) {
    Stored store(kOldFile);
    progress::Addcash(store.engine, 500);
    progress::Keepfinish(store.engine, 2, "Car1", 31.5f, kPar);
    progress::Keepstunts(store.engine, 2, 640);
    store.Frames(1);
    eng::Preferences next(store.dataDir.path(), store.engine.log());
    EXPECT_EQ(next.GetInt("Totalcash"), 13000);
    EXPECT_EQ(next.GetInt("Besttime_2_Car1"), 31500);
    EXPECT_EQ(next.GetInt("Medal_2_Car1"), progress::Silver);
    EXPECT_EQ(next.GetInt("Beststunts_2"), 640);
}

}  // namespace
