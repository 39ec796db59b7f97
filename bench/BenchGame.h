#pragma once
// The start of every benchmark of the real scenes: a headless engine with the program's own services on
// the project's assets, in a data folder of its own that goes when the game does.
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "app/Cli.h"
#include "app/GameSetup.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"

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
        o.assetsDir = std::filesystem::path(SD_SOURCE_DIR) / "assets";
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
