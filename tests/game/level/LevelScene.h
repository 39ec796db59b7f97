/*
 * Lets a test play a level as a player would, with buttons and keys, and read back the pages, the
 * log and the saved values. SetUp installs the services, Load brings the scene in, and Start runs
 * on until a vehicle is on record. The accessors then lead from two class-wide pointers to the
 * HUD, the vehicle, its car and its rules. They follow those pointers without a check, so a test
 * has to call Start before it uses them.
 */
#pragma once
// The real gameplay scene, loaded headless with the services the program gives it and a fresh data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/kits/CarController.h"
#include "engine/kits/Kits.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/level/CheckTrigger.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/Instantiateplayervehilce.h"
#include "game/level/LevelContainer.h"
#include "game/level/UIcontrols.h"
#include "game/menus/Levelselection.h"
#include "game/player/AIControl.h"
#include "game/player/PlayercontrolUI.h"
#include "tests/support/EngineFixture.h"

namespace leveltest {

// The build's assets folder, where the gameplay scene is generated.
inline std::filesystem::path AssetsDir() {
    return SD_ASSETS_DIR;
}

// A derived fixture that has its own SetUp calls this one first; prefs, scenes and ui are null
// until then.
class LevelScene : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() {
        // Picks OpenAL's silent driver. The last argument, 0, leaves a value that is already in
        // the environment as it is.
        setenv("ALSOFT_DRIVERS", "null", 0);
        eng::PhysicsWorld::RegisterComponents();
        eng::RegisterUiTypes();
        eng::RegisterRenderTypes();
        eng::RegisterAudioTypes();
        eng::RegisterAnimTypes();
        eng::RegisterKitTypes();
        eng::RunRegistrations();
    }
    void SetUp() override {
        // Class-wide fields outlive a test, so they are cleared before anything new can read them.
        eng::ResetClassWideFields();
        prefs = &eng::Preferences::Install(engine, dataDir.path());
        scenes = &eng::SceneManager::Install(engine, AssetsDir());
        eng::PhysicsWorld::Install(engine);
        ui = &eng::EventSystem::Install(engine);
        eng::Tweens::Install(engine);
        eng::AnimatorSystem::Install(engine).SetControllers(eng::AssetReader::Open(AssetsDir()), "animators");
        eng::Audio::Install(engine, eng::AudioOptions{.openDevice = false, .deviceName = {}});
        eng::KitSettings kits;
        kits.dataDir = dataDir.path();
        // Adverts take no time, so a test can check a video's reward right after asking for it.
        kits.ads.advertSeconds = 0;
        // A fixed seed, so that the ids are the same on every run.
        kits.partner.idSeed = 7;
        eng::Kits::Install(engine, kits);
    }

    // Loads the gameplay scene for a level and vehicle; the first frame wakes and starts everything.
    void Load(int level = 1, const std::string& vehicle = "Car1") {
        // Both choices are class-wide and must be set before the scene loads, as the menus would
        // have done.
        Levelselection::Currentlevel = level;
        Instantiateplayervehilce::Selectedvehiclename = vehicle;
        ASSERT_TRUE(scenes->LoadSceneNow("FinalScene")) << Lines();
        Frames(1);
        ASSERT_TRUE(UIcontrols::Obj);
    }
    // Loads and runs past the level start (EnableLevel at 1 s).
    void Start(int level = 1, const std::string& vehicle = "Car1") {
        Load(level, vehicle);
        // Just past 1 s, so that the level has been enabled and the vehicle has put itself on
        // record.
        RunSeconds(1.05f);
        ASSERT_TRUE(PlayercontrolUI::_CheckVehilceref) << Lines();
    }

    UIcontrols& hud() { return *UIcontrols::Obj; }
    CheckVehilcestatusnow& record() { return *PlayercontrolUI::_CheckVehilceref; }
    // Null if the vehicle's controller is not a car's, so tests check it before use.
    eng::CarController* car() { return dynamic_cast<eng::CarController*>(record()._CarController.get()); }
    eng::Object& vehicleRoot() { return record().object(); }
    CheckTrigger& rules() { return *vehicleRoot().GetComponent<CheckTrigger>(); }

    eng::Object* Find(const std::string& path) { return engine.Find(path, true); }
    bool Active(const std::string& path) {
        eng::Object* o = Find(path);
        // A path that leads to no object counts as not active, the same as a hidden page.
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        eng::Object* o = Find(path);
        eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
        // The fallback carries the path, so a failed comparison tells which label was not found.
        return t ? t->text : "<no text at " + path + ">";
    }
    void Press(const std::string& path) {
        eng::Object* o = Find(path);
        ASSERT_TRUE(o && o->GetComponent<eng::Button>()) << path;
        o->GetComponent<eng::Button>()->Press();
    }
    // A key down for one frame, then up.
    void Key(const char* key) {
        // Two frames in all: the second sees the key up, so the next call counts as a new press
        // even for the same key.
        engine.input().KeyDown(key);
        Frames(1);
        engine.input().KeyUp(key);
        Frames(1);
    }
    std::string Selected() {
        eng::Object* o = ui->currentSelectedGameObject();
        return o ? o->name : "";
    }
    bool Logged(std::string_view part) const {
        // Looks for the part anywhere in a line, over all the lines captured so far and not just
        // the latest.
        for (const auto& l : capture->Lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    std::string Lines() const {
        std::string out;
        for (const auto& l : capture->Lines())
            out += l.text + "\n";
        return out;
    }
    int Cash() const { return prefs->GetInt("Totalcash", 0); }

    eng::Preferences* prefs = nullptr;
    eng::SceneManager* scenes = nullptr;
    eng::EventSystem* ui = nullptr;
};

}  // namespace leveltest
