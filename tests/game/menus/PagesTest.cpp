/*
 * Checks how the menu's pages work together: which page is on show, how one gives way to another,
 * and how sound and music behave meanwhile. Each test loads the real menu scene through the
 * MenuScene fixture, presses controls or calls a page's handlers, then runs frames or seconds and
 * reads the scene again. Page changes take half a second behind a fade, so the waits are part of
 * the checks. Some state is class-wide and outlives a scene load, and several tests depend on
 * that.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/game/menus/MenuScene.h"

namespace {
using menutest::MenuScene;

// Starts from an empty store, so the values read below are the ones the menu itself puts there or
// shows.
TEST_F(MenuScene, OnlyTheMainMenuIsShownAtStartAndTheKeysExist) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    EXPECT_TRUE(Active("Canvas/MainMenu"));
    for (const char* page :
         {"Canvas/LevelSelection", "Canvas/Garage", "Canvas/Settings", "Canvas/Fade", "Canvas/Loading"})
        EXPECT_FALSE(Active(page)) << page;
    EXPECT_EQ(prefs->GetInt("Levelsunlocked"), 1);
    // 35 flags, one per vehicle, with only the first one open.
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), "1" + std::string(34, '0'));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs->GetInt("Totalcash", -1), 0);
    EXPECT_EQ(TextOf("Canvas/MainMenu/CashPanel/CashText"), "0");
    EXPECT_TRUE(capture->Contains("---- IsFromLevlComplete=False::IsfromLevelFail=False"));
}

TEST_F(MenuScene, PageTransitionsShowTheFadeAtOnceAndSwapPagesAfterHalfASecond) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // presses that bring us to the source page
        std::string press;
        std::string from, to;
    };
    const Case cases[] = {
        {"main menu to level selection",
         {},
         "Canvas/MainMenu/LevelsButton",
         "Canvas/MainMenu",
         "Canvas/LevelSelection"},
        {"main menu to garage", {}, "Canvas/MainMenu/PlayButton", "Canvas/MainMenu", "Canvas/Garage"},
        {"main menu to settings", {}, "Canvas/MainMenu/SettingsButton", "Canvas/MainMenu", "Canvas/Settings"},
        {"garage Play to level selection",
         {"Canvas/MainMenu/PlayButton"},
         "Canvas/Garage/Playbtn",
         "Canvas/Garage",
         "Canvas/LevelSelection"},
        {"garage back to main menu",
         {"Canvas/MainMenu/PlayButton"},
         "Canvas/Garage/BackButton",
         "Canvas/Garage",
         "Canvas/MainMenu"},
        {"level selection back to garage",
         {"Canvas/MainMenu/LevelsButton"},
         "Canvas/LevelSelection/BackButton",
         "Canvas/LevelSelection",
         "Canvas/Garage"},
        {"level selection garage control",
         {"Canvas/MainMenu/LevelsButton"},
         "Canvas/LevelSelection/GarageButton",
         "Canvas/LevelSelection",
         "Canvas/Garage"},
    };
    // Every case begins with a fresh load on the main menu; its "before" presses then lead to the
    // source page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        for (const auto& p : c.before) {
            Press(p);
            RunSeconds(1.2f);  // the transition and the fade are over
        }
        ASSERT_TRUE(Active(c.from));
        // The overlay must be gone first, or the check after the press could be met by the fade of
        // an earlier transition.
        ASSERT_FALSE(Active("Canvas/Fade"));
        Press(c.press);
        EXPECT_TRUE(Active("Canvas/Fade"));
        // The two waits bracket the half second: at 0.46 s the old page must still be up, and at
        // 0.46 + 0.08 = 0.54 s the new one must have replaced it.
        RunSeconds(0.46f);
        EXPECT_TRUE(Active(c.from));
        EXPECT_FALSE(Active(c.to));
        RunSeconds(0.08f);
        EXPECT_FALSE(Active(c.from));
        EXPECT_TRUE(Active(c.to));
        RunSeconds(1.0f);
        EXPECT_FALSE(Active("Canvas/Fade")) << "the overlay hides itself after its fade";
    }
}

TEST_F(MenuScene, SettingsBackShowsTheMainMenuAtOnce) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Press("Canvas/MainMenu/SettingsButton");
    RunSeconds(1.2f);
    Press("Canvas/Settings/BackButton");
    EXPECT_TRUE(Active("Canvas/MainMenu"));
    // Unlike the other transitions, this one shows the target at once. Both pages are active until
    // the half second is over, and then Settings is hidden.
    EXPECT_TRUE(Active("Canvas/Settings"));
    EXPECT_TRUE(Active("Canvas/Fade"));
    RunSeconds(0.54f);
    EXPECT_FALSE(Active("Canvas/Settings"));
}

TEST_F(MenuScene, ArrivingFromALevelResultOpensTheGarageOnTheVehicleLastPlayed) {
    struct Case {
        bool complete, fail;
        bool garage;
    };
    // All four combinations of the two flags: either one is enough to open the garage, and with
    // neither the main menu stays.
    const Case cases[] = {
        {true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.complete) + std::to_string(c.fail));
        // The flags are class-wide and are read while the menu loads, so they must be set before
        // LoadMenu.
        Menupage::Isfromlevelcomplete = c.complete;
        Menupage::Isfromelevelfail = c.fail;
        Upgradepage::playingCarNum = 7;
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        // Loading uses the flags up. If they stayed set, the next plain visit to the menu would
        // open the garage again.
        EXPECT_FALSE(Menupage::Isfromlevelcomplete);
        EXPECT_FALSE(Menupage::Isfromelevelfail);
        // The main menu has to be hidden right after loading, while the garage is looked for only
        // after the transition.
        EXPECT_EQ(Active("Canvas/MainMenu"), !c.garage);
        RunSeconds(0.54f);
        EXPECT_EQ(Active("Canvas/Garage"), c.garage);
        if (c.garage) {
            EXPECT_EQ(Upgradepage::Obj->currentvehicle, 7);
        }
    }
}

TEST_F(MenuScene, SoundSwitchShowsTheMatchingControl) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Press("Canvas/MainMenu/SettingsButton");
    RunSeconds(0.6f);
    // The control on show names what a press will do, so "soundoff" is visible while the sound is
    // on.
    EXPECT_TRUE(Active("Canvas/Settings/soundoff"));
    EXPECT_FALSE(Active("Canvas/Settings/soundon"));

    Press("Canvas/Settings/soundoff");
    EXPECT_TRUE(Settingspage::Ismute);
    EXPECT_TRUE(Active("Canvas/Settings/soundon"));
    EXPECT_FALSE(Active("Canvas/Settings/soundoff"));
    Settingspage::Obj->Soundoffclicked();  // twice in a row changes nothing
    EXPECT_TRUE(Settingspage::Ismute);
    EXPECT_TRUE(Active("Canvas/Settings/soundon"));
    EXPECT_FALSE(Active("Canvas/Settings/soundoff"));

    // Back to the main menu, then a fresh menu scene (as after a level): the page still matches.
    Press("Canvas/Settings/BackButton");
    // Lets the transition and its fade finish before the scene is loaded again.
    RunSeconds(1.2f);
    // Ismute is class-wide and survives the load, so the new page must choose its control from it
    // and not from the scene's default.
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Press("Canvas/MainMenu/SettingsButton");
    RunSeconds(0.6f);
    EXPECT_TRUE(Active("Canvas/Settings/soundon"));
    EXPECT_FALSE(Active("Canvas/Settings/soundoff"));

    Press("Canvas/Settings/soundon");
    EXPECT_FALSE(Settingspage::Ismute);
    EXPECT_TRUE(Active("Canvas/Settings/soundoff"));
    EXPECT_FALSE(Active("Canvas/Settings/soundon"));
}

TEST_F(MenuScene, OneMusicRunsThroughTheMenuAtThePagesVolumes) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    // The pointer is fetched once and used to the end, which works because this test does not load
    // the scene again.
    auto* music = Find("MenuMusic")->GetComponent<eng::AudioSource>();
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->clip, "MenuMusic");
    struct Step {
        const char* press;
        float volume;
    };
    const Step steps[] = {
        {"Canvas/MainMenu/PlayButton", 0.6f},        // garage
        {"Canvas/Garage/Playbtn", 0.6f},             // level selection
        {"Canvas/LevelSelection/BackButton", 0.6f},  // garage
        {"Canvas/Garage/BackButton", 1.0f},          // main menu
    };
    // The steps form one walk: each press needs the page that the step before it opened, so their
    // order matters.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.press);
        Press(s.press);
        // The music is never restarted by a page change: its time only wraps at the end of the loop.
        const float length = music->playingClip() ? music->playingClip()->lengthSeconds() : 0;
        float previous = music->time();
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            ASSERT_TRUE(music->isPlaying());
            // The time must grow on every frame, except in the last 0.05 s of the clip, where the
            // loop may wrap. In a 10 s clip, 9.97 may be followed by 0.01, but 4.0 followed by 0
            // is a restart and fails.
            EXPECT_TRUE(music->time() > previous || previous > length - 0.05f)
                << previous << " -> " << music->time();
            previous = music->time();
        }
        // The volume is compared only after the 60 frames, so a gradual change passes if it has
        // arrived by then.
        EXPECT_FLOAT_EQ(music->volume, s.volume);
    }
}

TEST_F(MenuScene, SoundSwitchSetsTheListenerVolume) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    auto& audio = eng::Audio::Install(engine);
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 1.0f);
    // The handlers are called directly, so the settings page does not have to be open.
    Settingspage::Obj->Soundoffclicked();
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.0f);
    // Muting twice must not make 0 the level to return to: a single switch back on has to restore
    // 1.
    Settingspage::Obj->Soundoffclicked();
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.0f);
    Settingspage::Obj->Soundonclicked();
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 1.0f);
}

TEST_F(MenuScene, MoreGamesOpensTheDevelopersStorePage) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Press("Canvas/MainMenu/MoreGamesButton");
    // This must be fatal, because the next line reads the first entry.
    ASSERT_EQ(app->openedUrls().size(), 1u);
    EXPECT_NE(app->openedUrls()[0].find("https://"), std::string::npos);
    // activeSelf reads the notice's own switch, whatever the state of its parents.
    EXPECT_FALSE(Find("Canvas/MainMenu/MoreGamesNotice")->activeSelf());
    // Where nothing can open the page, the menu says so for a few seconds.
    Menupage::Obj->moreGamesUrl = "file:///store";
    Press("Canvas/MainMenu/MoreGamesButton");
    EXPECT_TRUE(Find("Canvas/MainMenu/MoreGamesNotice")->activeSelf());
    // The notice must have hidden itself by now, with no further press.
    RunSeconds(4.1f);
    EXPECT_FALSE(Find("Canvas/MainMenu/MoreGamesNotice")->activeSelf());
}

TEST_F(MenuScene, QuitControlEndsTheApplication) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Press("Canvas/MainMenu/QuitButton");
    // Quitting is recorded as a request, so the test can go on and read it.
    EXPECT_TRUE(app->quitRequested());
}

TEST_F(MenuScene, LoadingPanelShowsAHintFromTheData) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    // The panel is switched on directly and no frame runs before the text is read, so the hint
    // must be in place as soon as SetActive returns.
    Find("Canvas/Loading")->SetActive(true);
    const std::string hint = TextOf("Canvas/Loading/Hint");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the hint begins with "Tip:".
    EXPECT_EQ(hint.rfind("Tip:", 0), 0u) << hint;
}

}  // namespace
