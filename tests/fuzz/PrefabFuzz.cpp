// Template (prefab) files from anywhere, with every component type of the game: the loader fails cleanly
// (one message naming the file, nothing kept) or builds a template that the running game can place,
// run a frame with, draw and tear down. The corpus is the game's own templates.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "engine/core/Fields.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "tests/fuzz/FramePlanCheck.h"

namespace {

struct World {
    std::filesystem::path data;
    eng::Engine engine{eng::EngineConfig{.seed = 1, .logToStderr = false}};
    eng::Resources* resources = nullptr;

    World() {
        data = std::filesystem::temp_directory_path() / ("sdfuzz-prefab-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        app::RegisterComponentTypes();
        app::Options options;
        options.headless = true;
        options.dataDir = data;
        options.assetsDir = SD_ASSETS_DIR;  // templates that the input places by path come from the game
        app::InstallServices(engine, options);
        resources = engine.Get<eng::Resources>();
        resources->limits.maxObjects = 20000;  // keeps each input quick
    }
    ~World() {
        engine.DestroySceneObjects();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::Json doc;
    std::string error;
    if (!world.resources->ParseJson(text, "prefabs/Fuzz.json", doc, error)) return 0;
    eng::SceneLoader loader(*world.resources);
    std::unique_ptr<eng::Object> tmpl = loader.LoadTemplate("prefabs/Fuzz.json", "prefabs/Fuzz", doc, error);
    if (!tmpl) {
        if (error.rfind("prefabs/", 0) != 0) __builtin_trap();  // a failure names the file it is in
        return 0;
    }
    world.engine.Instantiate(*tmpl);
    world.engine.Frame(1.0f / 60.0f);
    fuzz::CheckFramePlan(world.engine);
    // Everything goes, objects that survive scene changes (the advert facade) too.
    for (const auto& root : world.engine.roots())
        world.engine.Destroy(root.get());
    world.engine.Frame(1.0f / 60.0f);
    // Registered instances and cross-scene values start over, as after a fresh start.
    eng::ResetClassWideFields();
    return 0;
}
