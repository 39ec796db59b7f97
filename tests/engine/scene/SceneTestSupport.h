/*
 * Gives the scene tests a headless engine, a scratch assets folder and a few registered types that
 * scene files can name. The fixture registers the types and creates the folder first; a test then
 * writes its files and installs a manager over them. Everything exercises the field conversions
 * and Ticker shows which objects are being updated. Log lines captured by the base fixture are
 * filtered here, so tests can count errors alone.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {

enum class Kind { Car, Bike };

// Used by Everything both as a single field and as a list element, which covers nested records in
// both places.
struct Setting {
    float grip = 1.0f, maxSpeed = 120.0f;
    Kind kind = Kind::Car;
};

// Every field kind a file can carry.
struct Everything : Component {
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Kind k = Kind::Car;
    Vec2 v2;
    Vec3 v3;
    Vec4 v4;
    Color c;
    Quat q;
    Setting rec;
    Ref<Object> obj;
    Ref<Everything> comp;
    std::vector<float> list;
    std::array<int, 3> arr{};
    std::vector<Ref<Object>> refs;
    std::vector<Setting> records;
};

// Counts its frame updates, in a place that outlives it.
struct Ticker : Component {
    // Null by default, which leaves only the component's own count. It is not a registered field,
    // so a test must set it in code, and the target must live as long as the Ticker updates.
    int* updates = nullptr;
    // Dies with the component, unlike the external count, and as a registered field it can be
    // given a starting value by a scene file.
    int ticks = 0;
    void Update() override {
        ++ticks;
        if (updates) ++*updates;
    }
};

// Names must match the keys in the scene files. The enum and the record come before the component
// whose fields use them. The fixture's constructor calls this, so tests that share a process
// repeat the registration.
inline void RegisterSceneTypes() {
    RegisterEnum<Kind>({{"Car", Kind::Car}, {"Bike", Kind::Bike}});
    RegisterRecord<Setting>("Setting")
        .Field("grip", &Setting::grip)
        .Field("maxSpeed", &Setting::maxSpeed)
        .Field("kind", &Setting::kind);
    Register<Everything>("Everything")
        .Field("i", &Everything::i)
        .Field("f", &Everything::f)
        .Field("b", &Everything::b)
        .Field("s", &Everything::s)
        .Field("k", &Everything::k)
        .Field("v2", &Everything::v2)
        .Field("v3", &Everything::v3)
        .Field("v4", &Everything::v4)
        .Field("c", &Everything::c)
        .Field("q", &Everything::q)
        .Field("rec", &Everything::rec)
        .Field("obj", &Everything::obj)
        .Field("comp", &Everything::comp)
        .Field("list", &Everything::list)
        .Field("arr", &Everything::arr)
        .Field("refs", &Everything::refs)
        .Field("records", &Everything::records);
    Register<Ticker>("Ticker").Field("ticks", &Ticker::ticks);
}

// A headless engine with a scratch assets folder.
class SceneFixture : public EngineFixture {
  protected:
    // The base fixture is already built here, so its data folder exists. Derived fixtures can
    // therefore write files from their own initialiser lists.
    SceneFixture() {
        RegisterSceneTypes();
        assets = dataDir.path() / "assets";
        std::filesystem::create_directories(assets / "scenes");
    }
    // Creates missing parent folders and replaces an existing file. Binary mode keeps the text
    // byte for byte, and the temporary stream closes at the end of its statement, so a load on the
    // next line sees the whole file.
    void Write(const std::string& relative, const std::string& text) {
        auto path = assets / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void WriteBuildList() {
        // The order here sets the build indices: Splash is 0, Menu 1 and FinalScene 2. Tests that
        // load by number depend on it.
        Write("scenes/build.json", R"({"format": 1, "scenes": ["Splash", "Menu", "FinalScene"]})");
    }
    // The list has to be on disk first, because the manager takes its build list from the assets
    // folder.
    SceneManager& Install() {
        WriteBuildList();
        return SceneManager::Install(engine, assets);
    }
    // Returns copies of the lines at exactly the Error level captured since the last clear;
    // warnings are left out.
    std::vector<LogLine> Errors() const {
        std::vector<LogLine> out;
        for (auto& l : capture->Lines())
            if (l.level == LogLevel::Error) out.push_back(l);
        return out;
    }
    std::filesystem::path assets;
};

}  // namespace eng::test
