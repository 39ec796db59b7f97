// Scene and template files from anywhere: the loader must fail cleanly (one message, nothing kept) or
// build a tree the engine can take in, draw and tear down. Besides a test component with every field
// kind, the renderer's components are known, so meshes and materials come from the input too.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "tests/fuzz/FramePlanCheck.h"
#include "tests/support/Everything.h"

namespace {

using namespace eng;

struct World {
    std::filesystem::path assets;
    Engine engine{EngineConfig{.seed = 1, .logToStderr = false}};
    std::unique_ptr<Resources> resources;

    World() {
        test::RegisterEverything();
        assets = std::filesystem::temp_directory_path() / ("sdfuzz-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets / "prefabs");
        std::ofstream(assets / "prefabs" / "Ramp.json") << R"({"format": 1, "object": {"name": "Ramp",
            "components": [{"type": "Everything", "fields": {"obj": "Pad", "comp": ".", "i": 3, "list": [1, 2]}}],
            "children": [{"name": "Pad"}]}})";
        std::ofstream(assets / "prefabs" / "Loop.json")
            << R"({"format": 1, "object": {"prefab": "prefabs/Loop"}})";
        std::ofstream(assets / "prefabs" / "Two.json") << R"({"format": 1, "object": {"children": [
            {"prefab": "prefabs/Ramp"}, {"prefab": "prefabs/Ramp", "name": "B"}]}})";
        // Mesh colliders read their triangles from the file, and the world builds shapes of them.
        PhysicsWorld::Install(engine);
        Renderer::Install(engine);  // registers the render components
        resources = std::make_unique<Resources>(AssetReader::Open(assets), engine.log());
        resources->limits.maxObjects = 20000;  // keeps each input quick
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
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
        world.engine.DestroySceneObjects();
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
