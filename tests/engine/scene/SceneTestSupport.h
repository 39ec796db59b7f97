/*
 * Gives scene tests an engine with a scratch assets folder and a component whose updates can be
 * counted. The constructor registers the types and makes the folder, so a test can start straight
 * away with Write or Install. Install writes the build list before it hands the same folder to the
 * SceneManager.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Everything.h"

namespace eng::test {

// Counts its frame updates, in a place that outlives it.
struct Ticker : Component {
    // Not registered as a field, unlike ticks, so a test sets it by hand; null means no outside
    // count.
    int* updates = nullptr;
    int ticks = 0;
    void Update() override {
        ++ticks;
        if (updates) ++*updates;
    }
};

inline void RegisterSceneTypes() {
    RegisterEverything();
    Register<Ticker>("Ticker").Field("ticks", &Ticker::ticks);
}

// A headless engine with a scratch assets folder.
class SceneFixture : public EngineFixture {
  protected:
    SceneFixture() {
        RegisterSceneTypes();
        assets = dataDir.path() / "assets";
        std::filesystem::create_directories(assets / "scenes");
    }
    void Write(const std::string& relative, const std::string& text) {
        auto path = assets / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes when this statement ends, so the text can be read back at
        // once.
        std::ofstream(path, std::ios::binary) << text;
    }
    void WriteBuildList() {
        Write("scenes/build.json", R"({"format": 1, "scenes": ["Splash", "Menu", "FinalScene"]})");
    }
    SceneManager& Install() {
        WriteBuildList();
        return SceneManager::Install(engine, assets);
    }
    std::vector<LogLine> Errors() const {
        std::vector<LogLine> out;
        for (auto& l : capture->Lines())
            if (l.level == LogLevel::Error) out.push_back(l);
        return out;
    }
    std::filesystem::path assets;
};

}  // namespace eng::test
