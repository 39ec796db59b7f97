#include "engine/ui/EventSystem.h"
#include "engine/ui/Scrollbar.h"
#include "tests/game/menus/MenuScene.h"

namespace {
using menutest::MenuScene;

constexpr const char* L = "Canvas/LevelSelection";
std::string Path(const std::string& part) {
    return std::string(L) + "/" + part;
}

class LevelSelection : public MenuScene {
  protected:
    bool TileLocked(int level) {
        return Active(Path("Tiles/Content/Level" + std::to_string(level) + "/Lock"));
    }
    float Alpha(const char* arrow) { return ImageAt(Path(std::string("Pager/") + arrow))->color.a; }
    bool PagerPlayable() {
        return Find(Path("Pager/Trackimage"))->GetComponent<eng::Button>()->interactable &&
               !Active(Path("Pager/Lockimage"));
    }
    std::string Tile(int level) { return Path("Tiles/Content/Level" + std::to_string(level)); }
    std::string Selected() {
        eng::Object* o = eng::EventSystem::Install(engine).currentSelectedGameObject();
        return o ? o->name : "";
    }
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs->SetInt("Levelsunlocked", c.stored);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
        auto& page = *Levelselection::Obj;
        EXPECT_EQ(Levelselection::Currentlevel, c.current);
        EXPECT_NEAR(Find(Path("Tiles/Scrollbar"))->GetComponent<eng::Scrollbar>()->value, c.scroll, 1e-6);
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
        EXPECT_EQ(prefs->GetInt("Levelsunlocked"), 1);
        EXPECT_FALSE(TileLocked(1));
        EXPECT_TRUE(TileLocked(2));
        EXPECT_TRUE(PagerPlayable());
        Levelselection::Obj->PlayGameLvl(1);
        EXPECT_EQ(Levelselection::Currentlevel, 1);
    }
}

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
    Press(Path("Pager/Trackimage"));
    EXPECT_FALSE(capture->Contains("Goto ingame")) << "a locked level cannot be started from the pager";
    Press(Path("Pager/Prevbtn"));
    EXPECT_EQ(Levelselection::Currentlevel, 4);
    EXPECT_TRUE(PagerPlayable());
}

TEST_F(LevelSelection, PrevAndNextStopAtTheEnds) {
    prefs->SetInt("Levelsunlocked", 16);
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
    Press(Path("Pager/Nextbtn"));
    EXPECT_EQ(Levelselection::Currentlevel, 15);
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
    const Case cases[] = {{5, 6, false}, {5, 5, true}, {1, 1, true}, {16, 15, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " tile " + std::to_string(c.tile));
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
            EXPECT_TRUE(Active(L));
        }
        Frames(1);
    }
}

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
