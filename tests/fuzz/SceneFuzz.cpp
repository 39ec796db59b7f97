// Scene and template files from anywhere: the loader must fail cleanly (one message, nothing kept) or
// build a tree the engine can take in, draw and tear down. Besides a test component with every field
// kind, every component type of the game is known and its services run, so the game's own scenes (the
// seeds) load whole and mutations of them reach every field of the game; the templates they place come
// from the game's assets.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "tests/fuzz/FramePlanCheck.h"
#include "tests/support/Everything.h"

namespace {

using namespace eng;

struct World {
    std::filesystem::path assets;
    Engine engine{EngineConfig{.seed = 1, .logToStderr = false}};
    Resources* resources = nullptr;

    World() {
        test::RegisterEverything();
        namespace fs = std::filesystem;
        assets = fs::temp_directory_path() / ("sdfuzz-scene-" + std::to_string(::getpid()));
        fs::create_directories(assets / "prefabs");
        // The game's assets, and beside its templates a few of the fuzzer's own.
        for (const auto& e : fs::directory_iterator(SD_ASSETS_DIR))
            if (e.path().filename() != "prefabs")
                fs::create_directory_symlink(e.path(), assets / e.path().filename());
        for (const auto& e : fs::directory_iterator(fs::path(SD_ASSETS_DIR) / "prefabs"))
            fs::create_symlink(e.path(), assets / "prefabs" / e.path().filename());
        std::ofstream(assets / "prefabs" / "Ramp.json") << R"({"format": 1, "object": {"name": "Ramp",
            "components": [{"type": "Everything", "fields": {"obj": "Pad", "comp": ".", "i": 3, "list": [1, 2]}}],
            "children": [{"name": "Pad"}]}})";
        std::ofstream(assets / "prefabs" / "Loop.json")
            << R"({"format": 1, "object": {"prefab": "prefabs/Loop"}})";
        std::ofstream(assets / "prefabs" / "Two.json") << R"({"format": 1, "object": {"children": [
            {"prefab": "prefabs/Ramp"}, {"prefab": "prefabs/Ramp", "name": "B"}]}})";
        app::RegisterComponentTypes();
        app::Options options;
        options.headless = true;
        options.dataDir = assets.string() + "-data";
        options.assetsDir = assets;
        // Mesh colliders read their triangles from the file and the world builds shapes of them; the
        // renderer gathers what the render components take from it.
        app::InstallServices(engine, options);
        resources = engine.Get<Resources>();
        resources->limits.maxObjects = 20000;  // keeps each input quick
    }
    ~World() {
        engine.DestroySceneObjects();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
        std::filesystem::remove_all(assets.string() + "-data", ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Json doc;
    std::string error;
    if (!world.resources->ParseJson(text, "fuzz.json", doc, error)) return 0;
    SceneLoader loader(*world.resources);
    LoadedScene scene;
    if (loader.LoadScene("fuzz.json", doc, scene, error)) {
        world.engine.BeginBatch();
        for (auto& root : scene.roots)
            world.engine.Adopt(std::move(root));
        world.engine.EndBatch();
        world.engine.Frame(0.02f);
        fuzz::CheckFramePlan(world.engine);
        // Everything goes, objects that survive scene changes too, and cross-scene values start over.
        for (const auto& root : world.engine.roots())
            world.engine.Destroy(root.get());
        world.engine.Frame(0.02f);
        ResetClassWideFields();
    } else if (error.empty() || !scene.roots.empty()) {
        __builtin_trap();  // a failure must say why and keep nothing
    }
    if (auto tmpl = loader.LoadTemplate("fuzz.json", "fuzz", doc, error)) {
        Object* copy = world.engine.Instantiate(*tmpl);
        world.engine.Destroy(copy);
        world.engine.Frame(0.02f);
    }
    return 0;
}
