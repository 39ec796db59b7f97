// Loading a generated 5,000-object scene, against reading and parsing the same file alone.
// The goal: the whole load (read, parse, build, adopt, wake) costs at most 3× the read and parse.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace eng;

struct Spinner : Component {
    float speed = 0;
    Vec3 axis{0, 1, 0};
    bool local = true;
};

struct Follow : Component {
    Ref<Object> target;
    Vec3 offset;
    float damping = 0.5f;
    std::vector<float> weights;
};

struct Scratch {
    std::filesystem::path assets;
    std::filesystem::path scene;
    std::size_t bytes = 0;

    Scratch() {
        Register<Spinner>("Spinner")
            .Field("speed", &Spinner::speed)
            .Field("axis", &Spinner::axis)
            .Field("local", &Spinner::local);
        Register<Follow>("Follow")
            .Field("target", &Follow::target)
            .Field("offset", &Follow::offset)
            .Field("damping", &Follow::damping)
            .Field("weights", &Follow::weights);
        std::random_device rd;
        assets = std::filesystem::temp_directory_path() / ("sdbench-scene-" + std::to_string(rd()));
        std::filesystem::create_directories(assets / "scenes");
        std::ofstream(assets / "scenes" / "build.json")
            << R"({"format": 1, "scenes": ["Splash", "Menu", "FinalScene"]})";
        // 250 groups of 20 objects: a group root with 19 children, each child with a spinner, every
        // other one following its group's first child.
        Json objects = Json::array();
        for (int g = 0; g < 250; ++g) {
            std::string groupName = "Group" + std::to_string(g);
            Json children = Json::array();
            for (int c = 0; c < 19; ++c) {
                Json comps = Json::array();
                comps.push_back(
                    {{"type", "Spinner"},
                     {"fields", {{"speed", 10.0 + c}, {"axis", {0, 1, 0}}, {"local", c % 2 == 0}}}});
                if (c % 2 == 1)
                    comps.push_back({{"type", "Follow"},
                                     {"fields",
                                      {{"target", groupName + "/Part0"},
                                       {"offset", {0.5, 1.5, -2.0}},
                                       {"damping", 0.25},
                                       {"weights", {0.1, 0.2, 0.7}}}}});
                children.push_back({{"name", "Part" + std::to_string(c)},
                                    {"tag", "Prop"},
                                    {"layer", 3},
                                    {"transform",
                                     {{"position", {c * 1.5, 0.0, g * 2.0}},
                                      {"rotation", {0, c * 10.0, 0}},
                                      {"scale", {1, 1, 1}}}},
                                    {"components", comps}});
            }
            objects.push_back({{"name", groupName},
                               {"transform", {{"position", {0, 0, g * 10.0}}}},
                               {"children", children}});
        }
        std::string text = Json{{"format", 1}, {"objects", objects}}.dump(1);
        bytes = text.size();
        scene = assets / "scenes" / "FinalScene.json";
        std::ofstream(scene, std::ios::binary) << text;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }
};

Scratch& Files() {
    static Scratch s;
    return s;
}

double ReadParseSeconds(Resources& res) {
    auto t0 = std::chrono::steady_clock::now();
    Json doc;
    std::string error;
    if (!res.ReadJson(Files().scene, "scenes/FinalScene.json", doc, error)) throw std::runtime_error(error);
    benchmark::DoNotOptimize(doc);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

double LoadSeconds(Engine& engine, SceneManager& scenes) {
    engine.DestroySceneObjects();
    auto t0 = std::chrono::steady_clock::now();
    if (!scenes.LoadSceneNow("FinalScene")) throw std::runtime_error("load failed");
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_SceneReadAndParse(benchmark::State& state) {
    Engine engine(EngineConfig{.seed = 1, .logToStderr = false});
    Resources res(Files().assets, engine.log());
    for (auto _ : state) {
        state.SetIterationTime(ReadParseSeconds(res));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Files().bytes));
}
BENCHMARK(BM_SceneReadAndParse)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SceneWholeLoad(benchmark::State& state) {
    Engine engine(EngineConfig{.seed = 1, .logToStderr = false});
    auto& scenes = SceneManager::Install(engine, Files().assets);
    for (auto _ : state) {
        state.SetIterationTime(LoadSeconds(engine, scenes));
    }
    state.counters["objects"] = static_cast<double>(engine.roots().size() * 20);
}
BENCHMARK(BM_SceneWholeLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both in turn, so that the ratio compares like with like.
void BM_SceneLoadOverParse(benchmark::State& state) {
    Engine engine(EngineConfig{.seed = 1, .logToStderr = false});
    auto& scenes = SceneManager::Install(engine, Files().assets);
    double parse = 0, load = 0;
    for (auto _ : state) {
        parse += ReadParseSeconds(scenes.resources());
        load += LoadSeconds(engine, scenes);
    }
    state.counters["ratio"] = load / parse;
}
BENCHMARK(BM_SceneLoadOverParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
