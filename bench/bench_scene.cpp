// Loading and unloading scenes. A case names an assets folder and a scene, and whether the scene needs the
// game's services (the real scenes do); the generated ones here are a 5,000-object scene of plain
// components and scenes of 5,000 and 20,000 objects with physics.
//  - load ÷ read and parse, warm (the same process has loaded it before);
//  - the same on the first load of a process: each iteration starts this program again to load once;
//  - unloading a scene with physics: the scene switch's destroys and the end of that frame.
// Goals: a load at most 3× its read and parse, first load included (the generated plain scene's first
// load 3.5×); 20,000 objects unloaded in ≤ 60 ms.
// Checked: each load made the scene's components, and each unload took them away.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/GameSetup.h"
#include "app/StateHash.h"
#include "bench/BenchGoals.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace eng;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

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

void RegisterBenchTypes() {
    Register<Spinner>("Spinner")
        .Field("speed", &Spinner::speed)
        .Field("axis", &Spinner::axis)
        .Field("local", &Spinner::local);
    Register<Follow>("Follow")
        .Field("target", &Follow::target)
        .Field("offset", &Follow::offset)
        .Field("damping", &Follow::damping)
        .Field("weights", &Follow::weights);
    PhysicsWorld::RegisterComponents();
}

// 250 groups of 20 objects: a group root with 19 children, each child with a spinner, every other one
// following its group's first child.
Json PlainScene() {
    Json objects = Json::array();
    for (int g = 0; g < 250; ++g) {
        std::string groupName = "Group" + std::to_string(g);
        Json children = Json::array();
        for (int c = 0; c < 19; ++c) {
            Json comps = Json::array();
            comps.push_back({{"type", "Spinner"},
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
        objects.push_back(
            {{"name", groupName}, {"transform", {{"position", {0, 0, g * 10.0}}}}, {"children", children}});
    }
    return {{"format", 1}, {"objects", objects}};
}

// Groups of 20 objects with physics: a root and 19 colliders (boxes, every seventh a trigger), every
// tenth on a kinematic body, as a level's props are.
Json PhysicsScene(int objects) {
    Json roots = Json::array();
    for (int g = 0; g < objects / 20; ++g) {
        Json children = Json::array();
        for (int c = 0; c < 19; ++c) {
            Json comps = Json::array();
            comps.push_back(
                {{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 1}}, {"isTrigger", c % 7 == 3}}}});
            if (c % 10 == 5) comps.push_back({{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}});
            children.push_back({{"name", "Part" + std::to_string(c)},
                                {"transform", {{"position", {c * 1.5, 0.5, 0}}}},
                                {"components", comps}});
        }
        roots.push_back({{"name", "Group" + std::to_string(g)},
                         {"transform", {{"position", {(g % 50) * 40.0, 0, (g / 50) * 4.0}}}},
                         {"children", children}});
    }
    return {{"format", 1}, {"objects", roots}};
}

// The generated scenes in a scratch assets folder, removed at exit.
struct Scratch {
    fs::path assets;
    Scratch() {
        std::random_device rd;
        assets = fs::temp_directory_path() / ("sdbench-scene-" + std::to_string(rd()));
        fs::create_directories(assets / "scenes");
        std::ofstream(assets / "scenes" / "build.json")
            << R"({"format": 1, "scenes": ["Splash", "Menu", "FinalScene", "Plain5k", "Physics5k", "Physics20k"]})";
        std::ofstream(assets / "scenes" / "Plain5k.json", std::ios::binary) << PlainScene().dump(1);
        std::ofstream(assets / "scenes" / "Physics5k.json", std::ios::binary) << PhysicsScene(5000).dump(1);
        std::ofstream(assets / "scenes" / "Physics20k.json", std::ios::binary) << PhysicsScene(20000).dump(1);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(assets, ec);
    }
};

fs::path Generated() {
    static Scratch s;
    return s.assets;
}

fs::path ProjectAssets() {
    return fs::path(SD_ASSETS_DIR);
}

struct SceneCase {
    std::function<fs::path()> assets;
    std::string scene;
    bool game = false;                  // the scene needs the game's services and component types
    std::size_t leastComponents = 100;  // what a whole load makes at least
    // The most a load may cost, in reads and parses of its file. The generated plain scene's first load
    // takes 2.7 to 3.0 here: its goal leaves it room.
    double firstLoadRatio = 3;
};

// An engine ready to load the case's scenes: the game's set-up, or the scene manager and physics alone.
struct Loader {
    Engine engine{EngineConfig{.seed = 1, .logToStderr = false}};
    fs::path dataDir;
    SceneManager* scenes = nullptr;

    explicit Loader(const SceneCase& c) {
        if (c.game) {
            app::RegisterComponentTypes();
            std::random_device rd;
            dataDir = fs::temp_directory_path() / ("sdbench-data-" + std::to_string(rd()));
            fs::create_directories(dataDir);
            app::Options o;
            o.headless = true;
            o.assetsDir = c.assets();
            o.dataDir = dataDir;
            app::InstallServices(engine, o);
            scenes = engine.Get<SceneManager>();
        } else {
            RegisterBenchTypes();
            scenes = &SceneManager::Install(engine, c.assets());
            PhysicsWorld::Install(engine);
        }
    }
    ~Loader() {
        engine.DestroySceneObjects();
        std::error_code ec;
        if (!dataDir.empty()) fs::remove_all(dataDir, ec);
    }
    double ReadParse(const std::string& scene) {
        auto t0 = Clock::now();
        Json doc;
        std::string error;
        if (!scenes->resources().ReadJson(SceneManager::SceneFile(scene), doc, error))
            throw std::runtime_error(error);
        benchmark::DoNotOptimize(doc);
        return Seconds(t0, Clock::now());
    }
    double Load(const std::string& scene) {
        engine.DestroySceneObjects();
        engine.Frame(0);  // the unload finishes
        auto t0 = Clock::now();
        if (!scenes->LoadSceneNow(scene)) throw std::runtime_error("the scene " + scene + " does not load");
        return Seconds(t0, Clock::now());
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_LoadOverParse(benchmark::State& state, SceneCase c) {
    Loader loader(c);
    loader.Load(c.scene);  // not the first load: that one has its own benchmark
    double parse = 0, load = 0;
    for (auto _ : state) {
        parse += loader.ReadParse(c.scene);
        load += loader.Load(c.scene);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n * 1e3;
    state.counters["parse_ms"] = parse / n * 1e3;
    state.counters["ratio"] = load / parse;
    bench::CheckAtLeast(c.scene + ": components a warm load made",
                        static_cast<double>(loader.engine.allComponents().size()),
                        static_cast<double>(c.leastComponents));
    bench::AtMost(c.scene + ": warm load / its read and parse", load / parse, 3);
}
BENCHMARK_CAPTURE(BM_LoadOverParse, plain5k, SceneCase{Generated, "Plain5k", false, 5000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadOverParse, menu, SceneCase{ProjectAssets, "Menu", true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadOverParse, final_scene, SceneCase{ProjectAssets, "FinalScene", true})
    ->Unit(benchmark::kMillisecond);

// The child's part: one first load, then its read and parse (the median of five).
int FirstLoadChild(const char* assets, const char* scene, bool game) {
    SceneCase c{[dir = fs::path(assets)] { return dir; }, scene, game};
    Loader loader(c);
    double first = loader.Load(c.scene);
    std::vector<double> parses;
    for (int i = 0; i < 5; ++i)
        parses.push_back(loader.ReadParse(c.scene));
    std::printf("first %.9f parse %.9f components %zu\n", first, Median(parses),
                loader.engine.allComponents().size());
    return 0;
}

void BM_FirstLoadOverParse(benchmark::State& state, SceneCase c) {
    std::vector<double> firsts, parses, ratios;
    std::size_t components = SIZE_MAX;
    for (auto _ : state) {
        std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' --first-load '" +
                              c.assets().string() + "' '" + c.scene + "' " + (c.game ? "game" : "plain");
        FILE* child = popen(command.c_str(), "r");
        double first = 0, parse = 0;
        std::size_t made = 0;
        int read =
            child ? std::fscanf(child, "first %lf parse %lf components %zu", &first, &parse, &made) : 0;
        if (!child || pclose(child) != 0 || read != 3) {
            state.SkipWithError("the child load failed");
            return;
        }
        firsts.push_back(first);
        parses.push_back(parse);
        ratios.push_back(first / parse);
        components = std::min(components, made);
        state.SetIterationTime(first);
    }
    state.counters["first_ms"] = Median(firsts) * 1e3;
    state.counters["parse_ms"] = Median(parses) * 1e3;
    state.counters["ratio"] = Median(ratios);
    bench::CheckAtLeast(c.scene + ": components a first load made", static_cast<double>(components),
                        static_cast<double>(c.leastComponents));
    bench::AtMost(c.scene + ": first load / its read and parse", Median(ratios), c.firstLoadRatio);
}
BENCHMARK_CAPTURE(BM_FirstLoadOverParse, plain5k, SceneCase{Generated, "Plain5k", false, 5000, 3.5})
    ->Iterations(bench::Scaled(5, 1))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstLoadOverParse, menu, SceneCase{ProjectAssets, "Menu", true})
    ->Iterations(bench::Scaled(5, 1))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstLoadOverParse, final_scene, SceneCase{ProjectAssets, "FinalScene", true})
    ->Iterations(bench::Scaled(5, 1))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The state hash of a loaded scene: what a run pays at its end when asked for the hash (and only then).
void BM_StateHash(benchmark::State& state, SceneCase c) {
    Loader loader(c);
    loader.Load(c.scene);
    loader.engine.RunFrames(2, 0.02f);
    for (auto _ : state)
        benchmark::DoNotOptimize(app::StateHash(loader.engine));
}
BENCHMARK_CAPTURE(BM_StateHash, menu, SceneCase{ProjectAssets, "Menu", true})->Unit(benchmark::kMillisecond);

// A loaded scene with physics, stepped so that the world holds it all, then switched away from.
// Goal: `limitMs` for the unload (0: none).
void BM_Unload(benchmark::State& state, SceneCase c, double limitMs) {
    Loader loader(c);
    std::size_t objects = 0, left = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loader.Load(c.scene);
        loader.engine.RunFrames(2, 0.02f);
        objects = loader.engine.allComponents().size();
        state.ResumeTiming();
        auto t0 = Clock::now();
        loader.engine.DestroySceneObjects();
        loader.engine.Frame(0);
        const double seconds = Seconds(t0, Clock::now());
        state.SetIterationTime(seconds);
        total += seconds;
        left = std::max(left, loader.engine.allComponents().size());
    }
    state.counters["components"] = static_cast<double>(objects);
    bench::CheckAtLeast(c.scene + ": components loaded before the unload", static_cast<double>(objects),
                        static_cast<double>(c.leastComponents));
    // The program's services keep a few objects of their own across scenes.
    bench::Check(c.scene + ": the unload took the scene away", left * 20 < objects,
                 std::to_string(left) + " of " + std::to_string(objects) + " components left");
    if (limitMs > 0)
        bench::AtMost(c.scene + ": unload", total / static_cast<double>(state.iterations()) * 1e3, limitMs,
                      "ms");
}
BENCHMARK_CAPTURE(BM_Unload, physics5k, SceneCase{Generated, "Physics5k", false, 5000}, 0.0)
    ->UseManualTime()
    ->Iterations(bench::Scaled(5, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Unload, physics20k, SceneCase{Generated, "Physics20k", false, 20000}, 60.0)
    ->UseManualTime()
    ->Iterations(bench::Scaled(5, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Unload, final_scene, SceneCase{ProjectAssets, "FinalScene", true}, 0.0)
    ->UseManualTime()
    ->Iterations(bench::Scaled(5, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A first load runs in a process of its own: this program started again by the benchmark above.
    if (argc == 5 && std::string(argv[1]) == "--first-load")
        return FirstLoadChild(argv[2], argv[3], std::string(argv[4]) == "game");
    return bench::Main(argc, argv);
}
