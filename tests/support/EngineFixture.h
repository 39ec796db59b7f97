#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/platform/Application.h"

namespace eng::test {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("sdtest-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        // As mkdtemp makes them: a data folder in it is the user's alone, as the game keeps one.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Reference paths resolved in the running game, from the engine's roots, as a file's paths are.
struct LiveRefs : RefContext {
    Engine& engine;
    explicit LiveRefs(Engine& e) : engine(e) {}
    Object* ResolveObject(const std::string& path) override { return engine.Find(path, true); }
    std::string PathOf(const Object& o) const override { return o.Path(); }
};

// A headless engine on the simulated clock, its log captured, and a fresh data folder.
class Headless {
  public:
    Headless() : engine(EngineConfig{.seed = 1, .logToStderr = false}) {
        capture = std::make_shared<CaptureSink>();
        engine.log().AddSink(capture);
        app = std::make_shared<DesktopApplication>(true, &engine.log());
        engine.SetApplication(app);
    }
    // Frames of 1/50 s, so that each frame holds exactly one physics step.
    void RunSeconds(float seconds) { engine.RunFor(seconds, 0.02f); }
    void Frames(int n) { engine.RunFrames(n, 0.02f); }

    Engine engine;
    std::shared_ptr<CaptureSink> capture;
    std::shared_ptr<DesktopApplication> app;
    TempDir dataDir;
};

class EngineFixture : public ::testing::Test, public Headless {};

}  // namespace eng::test
