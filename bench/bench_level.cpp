// The gameplay scene: loading FinalScene (15 level roots, the world they share, the HUD and result
// screens) against reading and parsing its file alone, one frame of a level in play with its vehicle
// driving and every moving prop of the course pieces running, what watching the vehicle for stunts costs
// a physics step beside the hazards of level 14, and the pause popup's RESTART of the longest level after
// a minute of play.
// The goals: the load, first or warm, in at most 0.5 s here and at most 3× its read and parse (the
// "ratio" counters); a restart well under 0.5 s (BM_RestartLevel). Checked: the load brought the level
// roots, and the vehicle drove through the frames timed, every one of them in play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchGame.h"
#include "bench/BenchGoals.h"
#include "bench/BenchStats.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Resources.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/Stunttracker.h"
#include "game/level/UIcontrols.h"
#include "game/menus/Levelselection.h"
#include "game/player/PlayercontrolUI.h"

namespace {

using namespace eng;

std::filesystem::path AssetsDir() {
    return std::filesystem::path(SD_ASSETS_DIR);
}

bool loadedBefore = false;  // any FinalScene load in this process

struct Game : bench::HeadlessGame {
    Game() : HeadlessGame("level") {}
    void Load() {
        loadedBefore = true;
        if (!scenes->LoadSceneNow("FinalScene")) throw std::runtime_error("FinalScene does not load");
    }
    // The 15 level roots under the world they share.
    int LevelRoots() const {
        int n = 0;
        for (int level = 1; level <= 15; ++level)
            n += engine.Find("Levels/Level" + std::to_string(level), true) != nullptr;
        return n;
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
    bench::CheckAtLeast("first load: level roots", game.LevelRoots(), 15);
    bench::AtMost("first load of FinalScene", load * 1e3, 500, "ms");
    bench::AtMost("first load of FinalScene / its read and parse", load / parse, 3);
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
    bench::CheckAtLeast("warm load: level roots", game.LevelRoots(), 15);
    bench::AtMost("warm load of FinalScene", load / rounds * 1e3, 500, "ms");
    bench::AtMost("warm load of FinalScene / its read and parse", load / parse, 3);
}
BENCHMARK(BM_LoadFinalScene)->Unit(benchmark::kMillisecond);

// One frame of level 1 in play: the car driving, the HUD, the camera, and the props of every course piece
// that moves (spinners, pendulums, shuttles, pulses, scrolling textures) placed beside the road. The car
// drives blind at full throttle and the level ends in the end: then it starts again, untimed, so that
// every frame timed is one in play.
void StartLevelFrame(Game& game) {
    loadedBefore = true;
    if (!game.StartLevel(1)) throw std::runtime_error("level 1 started no vehicle");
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
}

void BM_LevelFrame(benchmark::State& state) {
    Game game;
    StartLevelFrame(game);
    Ref<Object> car = &PlayercontrolUI::_CheckVehilceref->object();
    bench::Odometer odometer;
    int restarts = 0;
    for (auto _ : state) {
        game.engine.Frame(1.0f / 60);
        if (Object* o = car.get()) odometer.At(o->transform().position().x, o->transform().position().z);
        if (!Game::InPlay()) {
            state.PauseTiming();
            StartLevelFrame(game);
            car = &PlayercontrolUI::_CheckVehilceref->object();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["components"] = static_cast<double>(game.engine.allComponents().size());
    state.counters["restarts"] = restarts;
    // At full throttle from a standing start: more than a metre a second (2 cm a frame) on average.
    bench::CheckAtLeast("level frame: the car drove, a frame",
                        odometer.metres / static_cast<double>(state.iterations()), 0.02, "m");
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// One physics step of the stunt watch in level 14 (two pendulums, a released ball, a spinner),
// the car in the air beside its first pendulum: its pose and wheels read, the flight followed, and the gap
// to every moving hazard part within reach measured. The tracker's own step alone, called directly.
void BM_StuntWatchStep(benchmark::State& state) {
    Game game;
    if (!game.StartLevel(14)) throw std::runtime_error("level 14 started no vehicle");
    Stunttracker* tracker = Stunttracker::Obj.get();
    Object* pendulum = game.engine.Find("Levels/Level14/Pendulum1", true);
    if (!tracker || !pendulum) throw std::runtime_error("no stunt tracker, or no pendulum where expected");
    Object& car = PlayercontrolUI::_CheckVehilceref->object();
    car.transform().SetPosition(pendulum->transform().position() + pendulum->transform().right() * 3 +
                                Vec3{0, 4, 0});
    auto* body = car.GetComponent<Rigidbody>();
    for (auto _ : state) {
        body->velocity = pendulum->transform().forward() * 15;
        tracker->FixedUpdate();
    }
    state.counters["stunts"] = tracker->Stuntcount;
    state.counters["hazard parts"] = tracker->Hazardparts();
}
BENCHMARK(BM_StuntWatchStep)->Unit(benchmark::kMicrosecond);

// RESTART on level 15 (1.3 km, every kind of piece) played for a while: the props have moved, bricks and
// the sphere fell, the vehicle is far along; each round puts the whole level back as it came on.
void BM_RestartLevel(benchmark::State& state) {
    Game game;
    Levelselection::Currentlevel = 15;
    game.Load();
    game.engine.RunFor(1.2f);
    UIcontrols* hud = UIcontrols::Obj.get();
    if (!hud || !PlayercontrolUI::_CheckVehilceref) throw std::runtime_error("no level in play");
    game.engine.input().SetAxis("Vertical", 1);
    game.engine.RunFor(20);
    for (auto _ : state) {
        hud->Restartlevel();
        state.PauseTiming();
        game.engine.RunFrames(30);  // some play between two restarts
        state.ResumeTiming();
    }
    state.counters["components"] = static_cast<double>(game.engine.allComponents().size());
}
BENCHMARK(BM_RestartLevel)->Unit(benchmark::kMillisecond);

}  // namespace

SD_BENCH_MAIN()
