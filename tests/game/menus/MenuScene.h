#pragma once
// The real menu scene, loaded headless, with a fresh preferences store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/Audio.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/level/Instantiateplayervehilce.h"
#include "game/menus/Levelselection.h"
#include "game/menus/MenuUi.h"
#include "game/menus/Menupage.h"
#include "game/menus/Settingspage.h"
#include "game/menus/Upgradepage.h"
#include "game/menus/WatchVehicle.h"
#include "game/services/ConsentWindowController.h"
#include "tests/support/EngineFixture.h"

namespace menutest {

inline std::filesystem::path AssetsDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";
}

// The class-wide state of a fresh process, but with the consent window answered already: these tests
// are about the pages behind it.
inline void ResetCrossSceneState() {
    eng::ResetClassWideFields();
    ConsentWindowController::hasShownConsent = true;
}

class MenuScene : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);  // silent audio, no device needed
        eng::RunRegistrations();
        // The engine's own types live in static libraries: registered by hand, as the program does.
        eng::RegisterUiTypes();
        eng::RegisterRenderTypes();
        eng::RegisterAudioTypes();
        eng::RegisterAnimTypes();
        eng::RegisterKitTypes();
    }
    void SetUp() override {
        ResetCrossSceneState();
        prefs = &eng::Preferences::Install(engine, dataDir.path());
        scenes = &eng::SceneManager::Install(engine, AssetsDir());
    }
    // Loads the menu and runs its first frame (wake and start of every page).
    void LoadMenu() {
        if (!scenes->LoadSceneNow("Menu")) {
            std::string lines;
            for (auto& l : capture->Lines())
                lines += l.text + "\n";
            FAIL() << "the menu scene does not load:\n" << lines;
        }
        Frames(1);
        ASSERT_TRUE(Menupage::Obj && Levelselection::Obj && Upgradepage::Obj && Settingspage::Obj &&
                    WatchVehicle::mee);
    }
    eng::Object* Find(const std::string& path) { return engine.Find(path, true); }
    bool Active(const std::string& path) {
        auto* o = Find(path);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        auto* o = Find(path);
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    eng::Image* ImageAt(const std::string& path) {
        auto* o = Find(path);
        return o ? o->GetComponent<eng::Image>() : nullptr;
    }
    void Press(const std::string& path) {
        auto* o = Find(path);
        ASSERT_TRUE(o) << path;
        auto* b = o->GetComponent<eng::Button>();
        ASSERT_TRUE(b) << path;
        b->Press();
    }
    // Opens the garage the way the player does and waits for the transition.
    void OpenGarage() {
        Press("Canvas/MainMenu/PlayButton");
        RunSeconds(0.6f);
        ASSERT_TRUE(Active("Canvas/Garage"));
    }
    void OpenLevelSelection() {
        Press("Canvas/MainMenu/LevelsButton");
        RunSeconds(0.6f);
        ASSERT_TRUE(Active("Canvas/LevelSelection"));
    }

    eng::Preferences* prefs = nullptr;
    eng::SceneManager* scenes = nullptr;
};

}  // namespace menutest
