// Every window of the menu scene (the consent window, the watch-video popup, the garage's questions, the
// fade and the loading panel), worked by keys alone and by the mouse followed by keys, as a player on a
// TV or a desktop would.
#include <algorithm>
#include <functional>

#include "engine/ui/Modal.h"
#include "tests/game/menus/MenuScene.h"

namespace {
using menutest::MenuScene;

constexpr const char* W = "Canvas/WatchVideoPopup";

class MenuWindows : public MenuScene {
  protected:
    void Key(const char* key) {
        engine.input().KeyDown(key);
        Frames(1);
        engine.input().KeyUp(key);
        Frames(1);
    }
    void Keys(std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            Key(k);
    }
    // A left click at the middle of the object, through the pointer routing.
    void Click(const std::string& path) {
        eng::Object* o = Find(path);
        ASSERT_TRUE(o) << path;
        auto& ui = eng::EventSystem::Install(engine);
        ClickAt(eng::NodeOf(*o, ui.screenSize()).ScreenRect().center());
    }
    void ClickAt(eng::Vec2 p) {
        engine.input().MouseMove(p);
        engine.input().MouseButton(0, true);
        Frames(1);
        engine.input().MouseButton(0, false);
        Frames(1);
    }
    std::string Selected() {
        eng::Object* o = eng::EventSystem::Install(engine).currentSelectedGameObject();
        return o ? o->name : "";
    }
    int Lines(const std::string& text) {
        auto lines = capture->Lines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const eng::LogLine& l) { return l.text == text; }));
    }
    // The menu of a run whose consent window has not been answered yet.
    void LoadMenuWithConsent() {
        ConsentWindowController::hasShownConsent = false;
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        Frames(1);
    }
    // The garage opened by keys, with the focus on its free-vehicle control.
    void GarageOnFreeVehicle() {
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        Frames(1);
        ASSERT_EQ(Selected(), "PlayButton");
        Key("Return");
        RunSeconds(1.2f);
        ASSERT_TRUE(Active("Canvas/Garage"));
        ASSERT_EQ(Selected(), "Playbtn") << "the garage opens on its play control";
        Key("Right");  // past the hidden Buy and lock
        ASSERT_EQ(Selected(), "BackButton");
        Key("Right");
        ASSERT_EQ(Selected(), "FreeVehicleButton");
    }
};

TEST_F(MenuWindows, ConsentWindowByKeysAlone) {
    ASSERT_NO_FATAL_FAILURE(LoadMenuWithConsent());
    EXPECT_EQ(Selected(), "LetsGoButton");
    struct Step {
        const char* key;
        const char* selected;
        bool window, overlay;
    };
    const Step steps[] = {
        {"Down", "CloseButton", true, true},
        {"Down", "BackgroundOverlay", true, true},  // the ring stays inside the window
        {"Down", "PrivacyButton", true, true},
        {"Escape", "BackgroundOverlay", false, true},  // Back is the window's close control
        {"Escape", "BackgroundOverlay", false, true},  // closed, it may not be closed further
        {"Down", "BackgroundOverlay", false, true},    // the page behind stays out of reach
        {"Return", "LetsGoButton", true, true},        // the overlay brings the window back
        {"Return", "PlayButton", false, false},        // dismissed: the focus goes to the page
        {"Down", "LevelsButton", false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " to " + s.selected);
        Key(s.key);
        EXPECT_EQ(Selected(), s.selected);
        EXPECT_EQ(Active("ConsentWindow/Window"), s.window);
        EXPECT_EQ(Active("ConsentWindow/BackgroundOverlay"), s.overlay);
    }
    EXPECT_TRUE(ConsentWindowController::hasShownConsent);
    RunSeconds(1.2f);
    EXPECT_TRUE(Active("Canvas/MainMenu")) << "the Enter that dismissed the window pressed nothing else";
    EXPECT_FALSE(Active("Canvas/Garage"));
}

TEST_F(MenuWindows, ConsentWindowByMouseThenKeys) {
    ASSERT_NO_FATAL_FAILURE(LoadMenuWithConsent());
    Click("Canvas/MainMenu/LevelsButton");  // the window's text lies over it
    EXPECT_EQ(Selected(), "LetsGoButton") << "the focus stays in the window";

    Click("ConsentWindow/Window/CloseButton");
    EXPECT_FALSE(Active("ConsentWindow/Window"));
    EXPECT_EQ(Selected(), "BackgroundOverlay");
    Click("Canvas/MainMenu/LevelsButton");  // now under the overlay, which brings the window back
    EXPECT_TRUE(Active("ConsentWindow/Window"));
    EXPECT_EQ(Selected(), "LetsGoButton");
    RunSeconds(1.2f);
    EXPECT_FALSE(Active("Canvas/LevelSelection")) << "no click behind the window reached the page";

    Keys({"Right", "Left"});
    EXPECT_EQ(Selected(), "LetsGoButton");
    Key("Return");
    EXPECT_FALSE(Active("ConsentWindow/Window"));
    EXPECT_FALSE(Active("ConsentWindow/BackgroundOverlay"));
    EXPECT_EQ(Selected(), "PlayButton");
    Key("Return");
    RunSeconds(1.2f);
    EXPECT_TRUE(Active("Canvas/Garage")) << "with the window gone, the page's keys work again";
}

TEST_F(MenuWindows, WatchVideoPopupByKeysAlone) {
    ASSERT_NO_FATAL_FAILURE(GarageOnFreeVehicle());
    prefs->SetInt("Totalcash", 1000000);  // a Buy pressed behind the popup would show in the store
    Key("Return");
    ASSERT_TRUE(Active(std::string(W) + "/Window"));
    EXPECT_EQ(Selected(), "WatchButton") << "the popup takes the focus";
    const int offered = WatchVehicle::mee->MVal;
    Keys({"Left", "Right", "Up", "Down", "Escape"});
    EXPECT_EQ(Selected(), "WatchButton") << "arrows stay in the popup; Back waits for its close control";
    EXPECT_TRUE(Active(std::string(W) + "/Window"));
    EXPECT_EQ(Upgradepage::Obj->currentvehicle, offered) << "the garage behind did not move";
    RunSeconds(1.2f);
    EXPECT_TRUE(Active("Canvas/Garage")) << "Escape did not press the garage's back control";

    RunSeconds(4.0f);
    ASSERT_TRUE(Active(std::string(W) + "/CloseBtn"));
    Key("Right");
    EXPECT_EQ(Selected(), "CloseBtn");
    Key("Escape");
    EXPECT_FALSE(Active(std::string(W) + "/Window"));
    EXPECT_TRUE(capture->Contains("---- WatchVehicle Close"));
    RunSeconds(1.2f);
    EXPECT_TRUE(Active("Canvas/Garage"));
    EXPECT_EQ(Upgradepage::Obj->currentvehicle, 0);
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), "1" + std::string(34, '0')) << "nothing bought or won";
    EXPECT_EQ(prefs->GetInt("Totalcash"), 1000000);

    // Again, from where the focus was, and this time the remote presses Watch and the video runs out.
    ASSERT_EQ(Selected(), "FreeVehicleButton");
    Key("Return");
    ASSERT_EQ(Selected(), "WatchButton");
    const int second = WatchVehicle::mee->MVal;
    Key("Return");
    EXPECT_FALSE(Active(std::string(W) + "/Window") && Selected() == "WatchButton")
        << "the video's own window is on top now";
    Key("Return");  // keys during the video reach neither the popup nor the garage
    RunSeconds(3.2f);
    std::string expected = "1" + std::string(34, '0');
    expected[second] = '1';
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), expected);
    RunSeconds(1.2f);
    EXPECT_TRUE(Active("Canvas/Garage"));
    EXPECT_EQ(Upgradepage::Obj->currentvehicle, second);
    EXPECT_NE(Selected(), "") << "the garage has the focus again";
}

TEST_F(MenuWindows, WatchVideoPopupByMouseThenKeys) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Click("Canvas/MainMenu/PlayButton");
    RunSeconds(1.2f);
    ASSERT_TRUE(Active("Canvas/Garage"));
    Click("Canvas/Garage/FreeVehicleButton");
    ASSERT_TRUE(Active(std::string(W) + "/Window"));
    EXPECT_EQ(Selected(), "WatchButton");

    Click("Canvas/Garage/BackButton");  // under the popup's backdrop
    RunSeconds(1.2f);
    EXPECT_TRUE(Active("Canvas/Garage")) << "the click behind the popup pressed nothing";
    EXPECT_EQ(Selected(), "WatchButton") << "and the focus stayed with the popup";
    Key("Down");
    EXPECT_EQ(Selected(), "WatchButton");
    Key("Return");
    RunSeconds(3.2f);
    EXPECT_NE(prefs->GetString("Vehiclesunlocked"), "1" + std::string(34, '0')) << "Watch was pressed by key";
}

// Buy with a remote: the question takes the focus on its first choice, Back is its way out, and the focus
// comes back to the garage where it is useful.
TEST_F(MenuWindows, GarageQuestionsByKeysAlone) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Frames(1);
    Key("Return");
    RunSeconds(1.2f);
    ASSERT_EQ(Selected(), "Playbtn");
    Keys({"Left", "Return"});  // Next: the first locked vehicle, 2000
    ASSERT_EQ(Upgradepage::Obj->currentvehicle, 1);
    Key("Right");
    ASSERT_EQ(Selected(), "Buybtn");
    struct Step {
        const char* key;
        const char* selected;
        const char* window;  // the question shown afterwards, or ""
    };
    const Step tooLittle[] = {
        {"Return", "LevelsButton", "Canvas/CashPopup"},
        {"Right", "FreeVehicleButton", "Canvas/CashPopup"},
        {"Right", "CloseButton", "Canvas/CashPopup"},
        {"Right", "LevelsButton", "Canvas/CashPopup"},
        {"Escape", "Buybtn", ""},
    };
    const Step enough[] = {
        {"Return", "YesButton", "Canvas/BuyPopup"},
        {"Right", "NoButton", "Canvas/BuyPopup"},
        {"Return", "Buybtn", ""},
        {"Return", "YesButton", "Canvas/BuyPopup"},
        {"Return", "Playbtn", ""},
    };
    for (const auto* steps : {&tooLittle, &enough}) {
        prefs->SetInt("Totalcash", steps == &tooLittle ? 1999 : 2000);
        for (const auto& s : *steps) {
            SCOPED_TRACE(std::string(s.key) + " to " + s.selected);
            Key(s.key);
            EXPECT_EQ(Selected(), s.selected);
            EXPECT_EQ(Active("Canvas/CashPopup"), std::string(s.window) == "Canvas/CashPopup");
            EXPECT_EQ(Active("Canvas/BuyPopup"), std::string(s.window) == "Canvas/BuyPopup");
        }
        EXPECT_TRUE(Active("Canvas/Garage")) << "Back closed the question, not the garage";
    }
    EXPECT_EQ(prefs->GetInt("Totalcash"), 0);
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), "11" + std::string(33, '0'));
}

// A press lands on a button as soon as it can be seen: nothing waits as a dot, comes up shrunk after it
// was hidden, or stays under the fade once its page shows.
TEST_F(MenuWindows, APressLandsOnAButtonAsSoonAsItShows) {
    struct Case {
        const char* name;
        std::function<void()> before;
        const char* click;
        std::function<bool()> landed;
    };
    const Case cases[] = {
        {"the play button behind the consent window",
         [this] {
             ASSERT_NO_FATAL_FAILURE(LoadMenuWithConsent());
             Key("Return");  // Let's go
         },
         "Canvas/MainMenu/PlayButton",
         [] { return Settingspage::Obj && Upgradepage::Obj->object().activeSelf(); }},
        {"the main menu's first frames",
         [this] {
             ASSERT_NO_FATAL_FAILURE(LoadMenu());
             Frames(15);  // 0.3 s: the last of the three growing buttons is most of its size
         },
         "Canvas/MainMenu/SettingsButton", [] { return Settingspage::Obj->object().activeSelf(); }},
        {"a page as it shows",
         [this] {
             ASSERT_NO_FATAL_FAILURE(LoadMenu());
             Press("Canvas/MainMenu/SettingsButton");
             RunSeconds(0.52f);
         },
         "Canvas/Settings/soundoff", [] { return Settingspage::Ismute; }},
        {"the sound switch's other state",
         [this] {
             ASSERT_NO_FATAL_FAILURE(LoadMenu());
             Press("Canvas/MainMenu/SettingsButton");
             RunSeconds(1.2f);
             Click("Canvas/Settings/soundoff");
             ASSERT_TRUE(Settingspage::Ismute);
         },
         "Canvas/Settings/soundon", [] { return !Settingspage::Ismute; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.before());
        eng::Object* button = Find(c.click);
        ASSERT_TRUE(button && button->activeInHierarchy());
        EXPECT_NEAR(button->transform().localScale().x, 1.0f, 0.35f) << "seen at (nearly) its size";
        Click(c.click);
        RunSeconds(0.6f);
        EXPECT_TRUE(c.landed()) << "the press on " << c.click << " was lost";
        Settingspage::Ismute = false;
    }
}

TEST_F(MenuWindows, CoversTakeNoKeysAndHideTheFocus) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Frames(1);
    ASSERT_EQ(Selected(), "PlayButton");
    Key("Down");
    Key("Return");  // Levels: the fade comes up
    ASSERT_TRUE(Active("Canvas/Fade"));
    EXPECT_EQ(Selected(), "") << "nothing shows focused under the fade";
    Keys({"Down", "Return"});
    Click("Canvas/MainMenu/SettingsButton");
    RunSeconds(1.2f);
    EXPECT_TRUE(Active("Canvas/LevelSelection"));
    EXPECT_FALSE(Active("Canvas/Settings")) << "neither keys nor clicks during the fade reached a page";
    ASSERT_EQ(Selected(), "Level1");

    Key("Return");  // plays level 1: the loading panel covers the screen while the level loads
    ASSERT_TRUE(Active("Canvas/Loading"));
    EXPECT_EQ(Selected(), "");
    Keys({"Return", "Return"});
    Click("Canvas/LevelSelection/Pager/Trackimage");
    EXPECT_EQ(Lines("Goto ingame"), 1) << "the level is started once";
}

}  // namespace

// A TV's Back on the top page: the first one goes to QUIT, the second one leaves the game. Escape is the
// same key.
TEST_F(MenuWindows, BackOnTheMainMenuGoesToQuitThenLeaves) {
    for (const char* back : {"AC Back", "Escape"}) {
        SCOPED_TRACE(back);
        app = std::make_shared<eng::DesktopApplication>(true, &engine.log());  // its quit flag down
        engine.SetApplication(app);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        Frames(1);
        ASSERT_EQ(Selected(), "PlayButton");
        Key(back);
        EXPECT_EQ(Selected(), "QuitButton");
        EXPECT_FALSE(app->quitRequested());
        Key("Up");
        EXPECT_EQ(Selected(), "MoreGamesButton") << "the ring goes on from there";
        Key(back);
        EXPECT_EQ(Selected(), "QuitButton");
        Key(back);
        EXPECT_TRUE(app->quitRequested());
    }
}
