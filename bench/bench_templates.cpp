// The garage's 35 vehicle templates: read, parsed and built through their layers (nothing cached), then
// each instantiated into a running world with physics, where its controller wakes and makes its wheels.
// The goal: all 35 in at most 0.2 s (the "seconds" counter of BM_TemplatesLoadAndInstantiate). Checked:
// every template made an instance, and the instances' controllers made their wheels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"

namespace {

using namespace eng;

std::filesystem::path AssetsDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
}

const std::vector<std::string>& TemplateNames() {
    static const std::vector<std::string> names = [] {
        std::ifstream in(AssetsDir() / "data" / "vehicles.json");
        const nlohmann::json roster = nlohmann::json::parse(in);
        std::vector<std::string> out;
        for (auto& v : roster["vehicles"])
            out.push_back("Vehicles/" + v["template"].get<std::string>());
        return out;
    }();
    return names;
}

void RegisterOnce() {
    static const bool done = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        RunRegistrations();
        PhysicsWorld::RegisterComponents();
        RegisterAudioTypes();
        RegisterRenderTypes();
        RegisterKitTypes();
        return true;
    }();
    (void)done;
}

// What the last round made: instances, and wheel colliders among them.
struct Made {
    std::size_t instances = 0, wheels = 0;
};
Made made;

// One round: every template loaded from its files and one instance of each made and woken.
double LoadAndInstantiate(Engine& engine, bool fromFiles) {
    auto* resources = engine.Get<Resources>();
    if (fromFiles) resources->Clear();
    made = {};
    auto t0 = std::chrono::steady_clock::now();
    float x = 0;
    for (const std::string& name : TemplateNames()) {
        const Object* t = resources->Load(name);
        if (!t) throw std::runtime_error(name + " does not load");
        made.instances += engine.Instantiate(*t, {x, 0, 0}, Quat::Identity()) != nullptr;
        x += 10;
    }
    auto t1 = std::chrono::steady_clock::now();
    made.wheels = engine.FindObjectsOfType<WheelCollider>().size();
    engine.DestroySceneObjects();
    return std::chrono::duration<double>(t1 - t0).count();
}

Engine& World() {
    RegisterOnce();
    static Engine* engine = [] {
        auto* e = new Engine(EngineConfig{.seed = 1, .logToStderr = false});  // kept for the process
        PhysicsWorld::Install(*e);
        Resources::Install(*e, AssetsDir());
        return e;
    }();
    return *engine;
}

void BM_TemplatesLoadAndInstantiate(benchmark::State& state) {
    Engine& engine = World();
    double total = 0;
    for (auto _ : state) {
        double s = LoadAndInstantiate(engine, true);
        total += s;
        state.SetIterationTime(s);
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["seconds"] = seconds;
    state.counters["templates"] = static_cast<double>(TemplateNames().size());
    const auto templates = static_cast<double>(TemplateNames().size());
    bench::CheckAtLeast("templates: instances made", static_cast<double>(made.instances), templates);
    // Two wheels a motorbike, four a car.
    bench::CheckAtLeast("templates: wheels their controllers made", static_cast<double>(made.wheels),
                        2 * templates);
    bench::AtMost("templates: all 35 loaded and instantiated", seconds * 1e3, 200, "ms");
}
BENCHMARK(BM_TemplatesLoadAndInstantiate)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the templates already built: what a second spawn in the same level costs.
void BM_TemplatesInstantiateCached(benchmark::State& state) {
    Engine& engine = World();
    LoadAndInstantiate(engine, true);
    for (auto _ : state)
        state.SetIterationTime(LoadAndInstantiate(engine, false));
}
BENCHMARK(BM_TemplatesInstantiateCached)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

SD_BENCH_MAIN()
