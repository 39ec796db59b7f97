/*
 * Opens the level selection page of the real menu scene and checks its pager, tiles, focus and
 * medal counts against stored progress. A test stores its preferences first, then loads the menu
 * and opens the page, and from there presses buttons or sends keys. Results are read from the
 * scene objects, from the class-wide Currentlevel and Levelreward, and from the captured log.
 * Levels count from 1 while the page's tables count from 0, so level n is looked up at n - 1.
 */
#include <map>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Scrollbar.h"
#include "tests/game/menus/MenuScene.h"

namespace {
using menutest::MenuScene;

constexpr const char* L = "Canvas/LevelSelection";
// The slash is added here, so a part comes without one: "Pager/Nextbtn" gives
// "Canvas/LevelSelection/Pager/Nextbtn".
std::string Path(const std::string& part) {
    return std::string(L) + "/" + part;
}

// The helpers look objects up afresh on each call and keep no pointers, so they still work after a
// test loads the menu again.
class LevelSelection : public MenuScene {
  protected:
    // Active is also false for a path that is not found, so a tile without a Lock object reads as
    // open.
    bool TileLocked(int level) {
        return Active(Path("Tiles/Content/Level" + std::to_string(level) + "/Lock"));
    }
    // Takes the name of a Pager child that carries an Image. The tests expect 0.5 for an arrow
    // that has reached its end and 1 for one that can still move.
    float Alpha(const char* arrow) { return ImageAt(Path(std::string("Pager/") + arrow))->color.a; }
    // Both signs must agree: an enabled button under a visible lock still counts as not playable.
    bool PagerPlayable() {
        return Find(Path("Pager/Trackimage"))->GetComponent<eng::Button>()->interactable &&
               !Active(Path("Pager/Lockimage"));
    }
    std::string Tile(int level) { return Path("Tiles/Content/Level" + std::to_string(level)); }
    // Gives the bare object name, such as "Level5", not its path, and an empty string when nothing
    // has the focus.
    std::string Selected() {
        eng::Object* o = eng::EventSystem::Install(engine).currentSelectedGameObject();
        return o ? o->name : "";
    }
    // Holds the key for one frame and releases it for another, so two calls in a row are two
    // separate presses.
    void Key(const char* key) {
        engine.input().KeyDown(key);
        Frames(1);
        engine.input().KeyUp(key);
        Frames(1);
    }
    // Caption, picture, marked tile and focus all name one level.
    void ExpectShowing(int level) {
        auto& page = *Levelselection::Obj;
        EXPECT_EQ(Levelselection::Currentlevel, level);
        EXPECT_EQ(TextOf(Path("Pager/Levelnumber")), "LEVEL " + std::to_string(level));
        EXPECT_EQ(ImageAt(Path("Pager/Trackimage"))->sprite, page.Alllevelimgs[level - 1]);
        // All 15 tiles are checked, so a mark left behind on the previously shown tile fails as
        // well.
        for (int l = 1; l <= 15; ++l) {
            const eng::Color want = l == level ? page.currentTileColor : page.tileColor;
            EXPECT_EQ(ImageAt(Tile(l))->color.r, want.r) << "tile " << l << " while showing " << level;
        }
    }
};

TEST_F(LevelSelection, OpeningShowsLocksScrollRewardAndArrows) {
    struct Case {
        int stored;
        int current;
        // The expected value is (current - 1) / 15, so level 4 gives 3 / 15 = 0.2. The last level
        // is the exception: it expects the full 1, not 14 / 15.
        float scroll;
        int rewardIndex;
    };
    const Case cases[] = {
        {1, 1, 0.0f, 0},
        {4, 4, 3.0f / 15, 3},
        {8, 8, 7.0f / 15, 7},
        {15, 15, 1.0f, 14},
        // Every level completed: the last level is shown and playable; nothing reads past the tables.
        {16, 15, 1.0f, 14},
    };
    // Each case loads the menu again, so the page is built from the count just stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs->SetInt("Levelsunlocked", c.stored);
        // A fatal failure inside a helper only leaves that helper. The wrapper ends the test too,
        // before Obj is used on a page that did not load.
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
        auto& page = *Levelselection::Obj;
        EXPECT_EQ(Levelselection::Currentlevel, c.current);
        EXPECT_NEAR(Find(Path("Tiles/Scrollbar"))->GetComponent<eng::Scrollbar>()->value, c.scroll, 1e-6);
        // With 4 stored, levels 1 to 4 are open and 5 to 15 locked; with 16 stored, no tile is
        // locked.
        for (int level = 1; level <= 15; ++level)
            EXPECT_EQ(TileLocked(level), level > c.stored) << level;
        EXPECT_TRUE(PagerPlayable());
        EXPECT_EQ(Levelselection::Levelreward, page.Levelrewards[c.rewardIndex]);
        EXPECT_TRUE(capture->Contains("LevelReward=" + std::to_string(page.Levelrewards[c.rewardIndex]) +
                                      ":::currentLevel=" + std::to_string(c.current)));
        EXPECT_FLOAT_EQ(Alpha("Prevbtn"), c.current == 1 ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(Alpha("Nextbtn"), c.current == 15 ? 0.5f : 1.0f);
        EXPECT_EQ(TextOf(Path("Tiles/Content/Level3/Face/Reward")), std::to_string(page.Levelrewards[2]));
        // What a press starts is what the page shows, from the first frame it can be reached.
        ExpectShowing(c.current);
        EXPECT_EQ(Selected(), "Level" + std::to_string(c.current));
    }
}

// A remote walks the tiles: the pager follows the focused tile, so Enter starts the level shown.
TEST_F(LevelSelection, TheFocusedTileIsTheLevelShownAndStarted) {
    // The focus starts on 5, goes right to the locked 6, then left twice to 4. Focus may therefore
    // rest on a locked tile, and only its start is barred.
    prefs->SetInt("Levelsunlocked", 5);
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
    ASSERT_EQ(Selected(), "Level5");
    Key("Right");
    EXPECT_EQ(Selected(), "Level6");
    ExpectShowing(6);
    EXPECT_FALSE(PagerPlayable()) << "a locked level shows its lock";
    Key("Left");
    Key("Left");
    ExpectShowing(4);
    EXPECT_TRUE(PagerPlayable());
    // Return must start the focused level 4, not level 5, on which the page opened.
    Key("Return");
    EXPECT_TRUE(capture->Contains("--- Level to Load :::: 4"));
}

// A damaged store that says no level is open still opens level 1: the menu brings it back into range.
TEST_F(LevelSelection, AStoredLevelCountBelowOneStillOpensLevelOne) {
    for (int stored : {0, -7}) {
        SCOPED_TRACE(stored);
        prefs->SetInt("Levelsunlocked", stored);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
        // The corrected count is read back through the preferences, so it must have been written
        // to the store and not just clamped in the page.
        EXPECT_EQ(prefs->GetInt("Levelsunlocked"), 1);
        EXPECT_FALSE(TileLocked(1));
        EXPECT_TRUE(TileLocked(2));
        EXPECT_TRUE(PagerPlayable());
        // PlayGameLvl takes the level number counted from 1, not a table index.
        Levelselection::Obj->PlayGameLvl(1);
        EXPECT_EQ(Levelselection::Currentlevel, 1);
    }
}

// Next may move past the last open level, here from 4 to 5. Browsing there is allowed, starting is
// not.
TEST_F(LevelSelection, NextToALockedLevelLocksThePager) {
    prefs->SetInt("Levelsunlocked", 4);
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
    auto& page = *Levelselection::Obj;
    Press(Path("Pager/Nextbtn"));
    ExpectShowing(5);
    EXPECT_EQ(ImageAt(Path("Pager/Trackimage"))->sprite, page.Alllevelimgs[4]);
    EXPECT_FALSE(PagerPlayable());
    EXPECT_TRUE(
        capture->Contains("LevelReward=" + std::to_string(page.Levelrewards[4]) + ":::currentLevel=5"));
    // The Press helper does not look at interactable, so the refusal has to come from the button
    // or the page behind it.
    Press(Path("Pager/Trackimage"));
    EXPECT_FALSE(capture->Contains("Goto ingame")) << "a locked level cannot be started from the pager";
    // Going back to an open level must lift the lock again, so the lock state has to follow each
    // move.
    Press(Path("Pager/Prevbtn"));
    EXPECT_EQ(Levelselection::Currentlevel, 4);
    EXPECT_TRUE(PagerPlayable());
}

TEST_F(LevelSelection, PrevAndNextStopAtTheEnds) {
    prefs->SetInt("Levelsunlocked", 16);
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
    // With 16 stored the page opens on 15, so this press has nowhere to go and must leave the
    // level as it is.
    Press(Path("Pager/Nextbtn"));
    EXPECT_EQ(Levelselection::Currentlevel, 15);
    // Getting from 15 to 1 takes 14 presses; the other 6 push against the lower end.
    for (int i = 0; i < 20; ++i)
        Press(Path("Pager/Prevbtn"));
    EXPECT_EQ(Levelselection::Currentlevel, 1);
    EXPECT_FLOAT_EQ(Alpha("Prevbtn"), 0.5f);
}

TEST_F(LevelSelection, TilesStartOnlyPlayableLevels) {
    struct Case {
        int stored;
        int tile;
        bool starts;
    };
    // The pairs cover the first locked tile, the last open one, the lowest level, and the last
    // level when the stored count lies beyond it.
    const Case cases[] = {{5, 6, false}, {5, 5, true}, {1, 1, true}, {16, 15, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " tile " + std::to_string(c.tile));
        // Otherwise a "Goto ingame" logged by an earlier case would still be found in a later one.
        capture->Clear();
        prefs->SetInt("Levelsunlocked", c.stored);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
        auto& page = *Levelselection::Obj;
        Press(Path("Tiles/Content/Level" + std::to_string(c.tile)));
        EXPECT_EQ(capture->Contains("Goto ingame"), c.starts);
        if (c.starts) {
            EXPECT_EQ(Levelselection::Currentlevel, c.tile);
            EXPECT_EQ(Levelselection::Levelreward, page.Levelrewards[c.tile - 1]);
            EXPECT_TRUE(Active("Canvas/Loading"));
        } else {
            // A refused press leaves the player on this page.
            EXPECT_TRUE(Active(L));
        }
        Frames(1);
    }
}

// The count 16 is one more than the 15 levels. The start must use level 15 and reward index 14,
// never the raw count.
TEST_F(LevelSelection, EveryLevelCompletedStartsTheLastLevelFromThePager) {
    prefs->SetInt("Levelsunlocked", 16);
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
    Press(Path("Pager/Trackimage"));
    EXPECT_EQ(Levelselection::Currentlevel, 15);
    EXPECT_EQ(Levelselection::Levelreward, Levelselection::Obj->Levelrewards[14]);
    EXPECT_TRUE(capture->Contains("--- Level to Load :::: 15"));
}

}  // namespace

namespace {

// The tiles show the best time and medal of the vehicle the garage has on show; the count says how many
// medals of each kind are won with it over the levels, and with every vehicle of the garage.
TEST_F(LevelSelection, TilesShowTheBestTimesAndMedalsOfTheVehicleOnShowAndTheMedalsAreCounted) {
    prefs->SetInt("Levelsunlocked", 16);
    // One character per vehicle, with '1' for unlocked: all 35 are open.
    prefs->SetString("Vehiclesunlocked", std::string(35, '1'));
    // Keys are made of the level and the vehicle name. Times are in milliseconds, so 61050 shows
    // as 1:01.05; medals are 1 bronze, 2 silver, 3 gold.
    const std::map<std::string, int> stored = {
        {"Besttime_1_Car1", 15200}, {"Medal_1_Car1", 2},        {"Besttime_2_Car1", 61050},
        {"Medal_2_Car1", 3},        {"Besttime_3_Car1", 99000},  // finished, but no medal
        {"Besttime_1_Car2", 14000}, {"Medal_1_Car2", 3},        {"Medal_4_Bike1", 1},
    };
    for (const auto& [key, value] : stored)
        prefs->SetInt(key, value);
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    auto& page = *Levelselection::Obj;
    struct Case {
        int vehicle;                                    // garage index on show
        std::vector<std::pair<int, std::string>> best;  // level, best time shown on its tile
        std::vector<std::pair<int, int>> medals;        // level, medal shown (0: none)
        const char* mine;                               // gold, silver, bronze with it
    };
    // Index 0 is Car1 and index 1 is Car2. The medal on level 4 belongs to Bike1, so Car1's tile
    // there stays empty.
    const Case cases[] = {
        {0,
         {{1, "0:15.20"}, {2, "1:01.05"}, {3, "1:39.00"}, {4, ""}},
         {{1, 2}, {2, 3}, {3, 0}, {4, 0}},
         "110"},
        {1, {{1, "0:14.00"}, {2, ""}}, {{1, 3}, {2, 0}}, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle);
        // The vehicle is set while the garage is open, and the page opened by Play must pick it
        // up.
        Upgradepage::Obj->currentvehicle = c.vehicle;
        Press("Canvas/Garage/Playbtn");
        RunSeconds(0.6f);
        ASSERT_TRUE(Active("Canvas/LevelSelection"));
        for (const auto& [level, text] : c.best)
            EXPECT_EQ(TextOf(Tile(level) + "/Face/Best"), text) << level;
        for (const auto& [level, medal] : c.medals) {
            const std::string icon = Tile(level) + "/Face/Medal";
            // Without a medal the icon is hidden, so its colour is compared only when one is won.
            EXPECT_EQ(Active(icon), medal != 0) << level;
            if (medal) {
                EXPECT_EQ(ImageAt(icon)->color, medal == 3   ? page.Goldcolor
                                                : medal == 2 ? page.Silvercolor
                                                             : page.Bronzecolor)
                    << level;
            }
        }
        const std::string name = Upgradepage::Obj->VehicleNameToDisplay[c.vehicle];
        EXPECT_EQ(TextOf(Path("Medals/Vehicle/Caption")), "MEDALS WITH " + name);
        // The three counts are joined into one string: "110" means one gold, one silver and no
        // bronze.
        const std::string mine = TextOf(Path("Medals/Vehicle/GoldCount")) +
                                 TextOf(Path("Medals/Vehicle/SilverCount")) +
                                 TextOf(Path("Medals/Vehicle/BronzeCount"));
        EXPECT_EQ(mine, c.mine);
        EXPECT_EQ(TextOf(Path("Medals/Vehicle/Of")), "OF 15 LEVELS");
        // Every vehicle: Car1's gold and silver, Car2's gold, Bike1's bronze.
        EXPECT_EQ(TextOf(Path("Medals/All/GoldCount")), "2");
        EXPECT_EQ(TextOf(Path("Medals/All/SilverCount")), "1");
        EXPECT_EQ(TextOf(Path("Medals/All/BronzeCount")), "1");
        // 15 levels times 35 vehicles make 525.
        EXPECT_EQ(TextOf(Path("Medals/All/Of")), "OF 525 IN ALL");
        // The pager shows what its level's medals take and the best with the vehicle on show.
        Levelselection::Currentlevel = 2;
        // Starting from 2, one step back lands on level 1, so the pager texts are refreshed by the
        // page's own handler.
        page.Prevclicked();
        const progress::Par& par = page.Levelpars[0];
        EXPECT_EQ(TextOf(Path("Pager/Partimes")), "GOLD " + progress::Recordtime(par.gold) + "   SILVER " +
                                                      progress::Recordtime(par.silver) + "   BRONZE " +
                                                      progress::Recordtime(par.bronze));
        EXPECT_EQ(TextOf(Path("Pager/Best")),
                  c.vehicle == 0 ? "YOUR BEST 0:15.20 - SILVER" : "YOUR BEST 0:14.00 - GOLD");
        // Level 2 has a time for Car1 only, so Car2 gets the text for an unfinished level.
        page.Nextclicked();
        EXPECT_EQ(TextOf(Path("Pager/Best")),
                  c.vehicle == 0 ? "YOUR BEST 1:01.05 - GOLD" : "NOT FINISHED YET");
        // Returns to the garage, where the next case presses Play.
        Press(Path("GarageButton"));
        RunSeconds(0.6f);
    }
    // The tiles' par times are the course files' (the menu and the gameplay scene read them there).
    ASSERT_EQ(page.Levelpars.size(), 15u);
    // The size check above matters here, because an empty table would pass this loop.
    for (const auto& par : page.Levelpars)
        EXPECT_TRUE(par.Valid());
}

}  // namespace
