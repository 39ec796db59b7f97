#pragma once
// The start of every benchmark of the real scenes: a headless engine with the program's own services on
// the project's assets, in a data folder of its own that goes when the game does; and a level of
// FinalScene started as the level selection starts it.
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "app/Cli.h"
#include "app/GameSetup.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/UIcontrols.h"
#include "game/menus/Levelselection.h"
#include "game/player/PlayercontrolUI.h"

namespace bench {

class HeadlessGame {
  public:
    explicit HeadlessGame(const std::string& name)
        : data_(std::filesystem::temp_directory_path() /
                ("sdbench-" + name + "-" + std::to_string(std::random_device{}()))),
          owned_(std::make_unique<eng::Engine>(eng::EngineConfig{.seed = 1, .logToStderr = false})),
          engine(*owned_) {
        app::RegisterComponentTypes();
        std::filesystem::create_directories(data_);
        app::Options o;
        o.headless = true;
        o.assetsDir = std::filesystem::path(SD_ASSETS_DIR);
        o.dataDir = data_;
        app::InstallServices(engine, o);
        scenes = engine.Get<eng::SceneManager>();
    }
    ~HeadlessGame() {
        // Game objects before the services, and the engine (its log and preferences) before its folder.
        engine.DestroySceneObjects();
        owned_.reset();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    // Loads FinalScene at `level` and runs it until its HUD has started the level and spawned the
    // vehicle; false when that does not happen within ten seconds.
    bool StartLevel(int level) {
        Levelselection::Currentlevel = level;
        PlayercontrolUI::_CheckVehilceref.reset();
        if (!scenes->LoadSceneNow("FinalScene")) return false;
        for (int i = 0; i < 600 && !PlayercontrolUI::_CheckVehilceref; ++i)
            engine.Frame(1.0f / 60);
        return static_cast<bool>(PlayercontrolUI::_CheckVehilceref);
    }
    // The level is being played: its vehicle is there and no result shows.
    static bool InPlay() {
        return PlayercontrolUI::_CheckVehilceref && UIcontrols::Obj && !UIcontrols::Obj->Resultshown;
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

  private:
    std::filesystem::path data_;
    std::unique_ptr<eng::Engine> owned_;

  public:
    eng::Engine& engine;
    eng::SceneManager* scenes = nullptr;
};

}  // namespace bench
