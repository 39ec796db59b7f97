// The gameplay scene: loading FinalScene (15 level roots, the world they share, the HUD and result
// screens) against reading and parsing its file alone, and one frame of a level in play with its vehicle
// driving and every moving prop of the course pieces running.
// The goals: the load in at most 0.5 s here and at most 3× its read and parse (the "ratio" counter of
// BM_LoadFinalScene).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchGame.h"
#include "engine/core/Engine.h"
#include "engine/scene/Resources.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/menus/Levelselection.h"
#include "game/player/PlayercontrolUI.h"

namespace {

using namespace eng;

std::filesystem::path AssetsDir() {
    return std::filesystem::path(SD_SOURCE_DIR) / "assets";
}

bool loadedBefore = false;  // any FinalScene load in this process

struct Game : bench::HeadlessGame {
    Game() : HeadlessGame("level") {}
    void Load() {
        loadedBefore = true;
        if (!scenes->LoadSceneNow("FinalScene")) throw std::runtime_error("FinalScene does not load");
    }
};

double ReadAndParseSeconds() {
    Log log;
    Resources resources(AssetReader::Open(AssetsDir()), log);
    Json doc;
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    if (!resources.ReadJson("scenes/FinalScene.json", doc, error)) throw std::runtime_error(error);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The first load of the process: nothing read, parsed or built before it (templates, documents, the
// types' first use), as when the garage first opens FinalScene. Registered first so that it runs first;
// it refuses to measure when another case loaded before it (run it alone with --benchmark_filter). Its
// ratio is against the read and parse of the same file, taken after the load.
void BM_FirstLoadFinalScene(benchmark::State& state) {
    if (loadedBefore) {
        state.SkipWithError("not the first load of this process: run it alone");
        return;
    }
    Game game;
    double load = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        game.Load();
        load = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double parse = 1e9;
    for (int i = 0; i < 5; ++i)
        parse = std::min(parse, ReadAndParseSeconds());
    std::printf(
        "first load of FinalScene: %.1f ms, its read and parse %.1f ms, ratio %.2f (goals: <= 500 ms, "
        "<= 3)\n",
        load * 1e3, parse * 1e3, load / parse);
    state.counters["seconds"] = load;
    state.counters["ratio"] = load / parse;
}
BENCHMARK(BM_FirstLoadFinalScene)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadAndParseFinalScene(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndParseSeconds());
}
BENCHMARK(BM_ReadAndParseFinalScene)->Unit(benchmark::kMillisecond);

// The whole load: read, parse, build the prefab instances (each course piece from its template), adopt
// and wake every object.
void BM_LoadFinalScene(benchmark::State& state) {
    Game game;
    double parse = 0, load = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.scenes->resources().Clear();  // nothing cached from the round before
        parse += ReadAndParseSeconds();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        game.Load();
        load += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++rounds;
    }
    state.counters["seconds"] = load / rounds;
    state.counters["ratio"] = load / parse;
}
BENCHMARK(BM_LoadFinalScene)->Unit(benchmark::kMillisecond);

// One frame of level 1 in play: the car driving, the HUD, the camera, and the props of every course piece
// that moves (spinners, pendulums, shuttles, pulses, scrolling textures) placed beside the road.
void BM_LevelFrame(benchmark::State& state) {
    Game game;
    Levelselection::Currentlevel = 1;
    game.Load();
    game.engine.RunFor(1.2f);
    if (!PlayercontrolUI::_CheckVehilceref) throw std::runtime_error("no vehicle in the level");
    const char* movers[] = {"Pendulum",  "Spinner",    "Windmill",  "SlidingBlock",   "SpinningSign",
                            "PrizeCube", "SpeedStrip", "ArrowSign", "MovingPlatform", "CrashWater"};
    float z = 20;
    for (const char* name : movers) {
        const Object* piece = Resources::Load(game.engine, std::string("prefabs/course/") + name);
        if (!piece) throw std::runtime_error(std::string(name) + " does not load");
        game.engine.Instantiate(*piece, {-40, 0, z}, Quat::Identity());
        z += 30;
    }
    game.engine.input().SetAxis("Vertical", 1);
    game.engine.RunFrames(30);
    for (auto _ : state)
        game.engine.Frame(1.0f / 60);
    state.counters["components"] = static_cast<double>(game.engine.allComponents().size());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
