// Every window of the menu scene (the consent window, the watch-video popup, the fade and the loading
// panel), worked by keys alone and by the mouse followed by keys, as a player on a TV or a desktop would.
#include <algorithm>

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
