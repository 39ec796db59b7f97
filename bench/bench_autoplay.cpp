// The autopilot plays every level of FinalScene from the menu on, headless, as `stuntdrive --autoplay`
// does: the game's services, the menu, the garage, the level selection, the level, its result and back.
// Beside the engine, Bullet on its own (bench/BulletTwin.h) takes each of the level's physics steps from
// the engine's state. One table row a level:
//   - play seconds against the engine's busy seconds while the level is in play (goal ≥ 50× real time;
//     run it pinned to one core: `taskset -c 3 bench_autoplay`);
//   - the longest frame from leaving the previous level to this one's result, the load and every object's
//     first frame included (goal ≤ 700 ms);
//   - p99 ÷ median of the frame times in play, the engine's against raw Bullet's (a frame without a
//     physics step costs raw Bullet nothing), goal: the engine's at most 1.2 × raw Bullet's; beside it
//     the engine's p99 frame over raw Bullet's p99 step, the same spikes in microseconds.
// Beside the table, the whole run's speed: the game time of every frame (menus, garage, loads and results
// included) against the wall time of the whole loop, the autoplay runner's own work included.
// A case per vehicle; `--benchmark_filter=Car1` picks one. The counters hold the worst row. Every level
// must finish: a level that fails measured a different run.
// The whole run at least 300× real time on one core (since the runner's look for the consent form no
// longer walks every component each frame: 314 to 333 here). Targets of issue 27: p99 ÷ median of every
// level's frames at most 1.2, and no frame over 100 ms (the level's load is the longest, 110 ms). Issue 16's
// p99 ÷ median within raw Bullet's + 20% holds on a quiet machine but not on a busy one (1.2 to 1.25): a
// target until it holds on both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/StateHash.h"
#include "bench/BenchGame.h"
#include "bench/BenchGoals.h"
#include "bench/BulletTwin.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/UIcontrols.h"
#include "game/player/PlayercontrolUI.h"

namespace {

using bench::Clock;
constexpr float kFrame = 1.0f / 60;

// Counts the frame's physics steps.
struct StepCount : eng::System {
    int steps = 0;
    void PhysicsStep(float) override { ++steps; }
};

// One level's frames in one play: every frame from leaving the previous level to this one's result, and
// which of them were in play.
struct LevelFrames {
    std::vector<double> ms, rawMs;
    std::vector<bool> inPlay;
};

struct Play {
    std::vector<LevelFrames> levels;
    std::vector<app::LevelOutcome> outcomes;
    std::string error;
    double gameSeconds = 0, wallSeconds = 0;  // of the whole loop, the runner's part included
    std::size_t twinVehicles = 0;             // the most raw Bullet drove at once
};

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(static_cast<double>(v.size() - 1) * q)];
}

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

bool InPlay(eng::SceneManager& scenes) {
    return scenes.activeSceneName() == "FinalScene" && PlayercontrolUI::_CheckVehilceref && UIcontrols::Obj &&
           !UIcontrols::Obj->Resultshown;
}

// Every level once, as the program's --autoplay plays them. With `twin`, raw Bullet takes each of the
// level's physics steps after the engine's (and its work between frames spoils the engine's caches, so
// the engine's own times come from plays without it).
Play PlayAll(const std::string& vehicle, bool withTwin, const app::ClassWideState& start) {
    Play play;
    start.Restore();
    bench::HeadlessGame game("autoplay");
    eng::Engine& engine = game.engine;
    StepCount count;
    engine.AddSystem(&count);
    auto& scenes = *game.scenes;
    if (!scenes.LoadSceneNow("Menu")) {
        play.error = "the menu does not load";
        return play;
    }
    app::AutoplaySettings settings;
    for (int n = 1; n <= bench::Scaled(15, 1); ++n)
        settings.levels.push_back(n);
    settings.vehicle = vehicle;
    std::ostringstream out, err;
    app::AutoplayRunner runner(engine, settings, out, err);
    eng::PhysicsWorld& physics = *engine.Get<eng::PhysicsWorld>();
    std::unique_ptr<bench::Twin> twin;
    if (withTwin) twin = std::make_unique<bench::Twin>(physics.bullet(), physics.subSteps());
    play.levels.resize(settings.levels.size());
    const auto began = Clock::now();
    while (runner.BeforeFrame() == app::AutoplayRunner::State::Running) {
        LevelFrames& level = play.levels[std::min(runner.outcomes().size(), play.levels.size() - 1)];
        const bool inPlay = InPlay(scenes);
        const int before = count.steps;
        const auto t0 = Clock::now();
        engine.Frame(kFrame);
        play.gameSeconds += kFrame;
        level.ms.push_back(Ms(t0, Clock::now()));
        level.inPlay.push_back(inPlay);
        double raw = 0;
        if (twin && scenes.activeSceneName() == "FinalScene" && count.steps > before) {
            twin->Follow(engine, physics);
            const auto t1 = Clock::now();
            for (int i = before; i < count.steps; ++i)
                twin->Step();
            raw = Ms(t1, Clock::now());
            play.twinVehicles = std::max(play.twinVehicles, twin->vehicleCount());
        }
        level.rawMs.push_back(raw);
    }
    play.wallSeconds = Ms(began, Clock::now()) / 1000;
    engine.DestroySceneObjects();
    play.outcomes = runner.outcomes();
    if (play.outcomes.size() != play.levels.size()) play.error = "the autoplay stopped: " + err.str();
    return play;
}

// Frame by frame, the median of the plays: the run is seeded on a simulated clock, so frame i of every
// play does the same work, and the median keeps that work while the machine's other load drops out.
std::vector<double> FrameMedians(const std::vector<Play>& plays, std::size_t level, bool raw) {
    std::vector<double> out;
    const std::size_t n = plays.front().levels[level].ms.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<double> at;
        for (const Play& p : plays)
            at.push_back(raw ? p.levels[level].rawMs[i] : p.levels[level].ms[i]);
        out.push_back(Quantile(at, 0.5));
    }
    return out;
}

const int kPlays = bench::Scaled(3, 1);

void BM_Autoplay(benchmark::State& state, std::string vehicle) {
    app::RegisterComponentTypes();
    static const app::ClassWideState start = app::ClassWideState::Capture();
    for (auto _ : state) {
        std::vector<Play> alone, twinned;
        for (int i = 0; i < kPlays; ++i) {
            alone.push_back(PlayAll(vehicle, false, start));
            twinned.push_back(PlayAll(vehicle, true, start));
            for (const Play* p : {&alone.back(), &twinned.back()})
                if (!p->error.empty()) {
                    state.SkipWithError(p->error.c_str());
                    return;
                }
        }
        const std::size_t levels = alone.front().levels.size();
        for (std::size_t l = 0; l < levels; ++l)
            for (const auto* plays : {&alone, &twinned})
                for (const Play& p : *plays)
                    if (p.levels[l].ms.size() != alone.front().levels[l].ms.size() ||
                        p.levels[l].inPlay != alone.front().levels[l].inPlay) {
                        state.SkipWithError("the plays differ: the run is not replayed exactly");
                        return;
                    }

        double worstSpeed = 1e9, worstLongest = 0, worstJitter = 0, worstOwnJitter = 0, playSeconds = 0,
               busySeconds = 0;
        int finished = 0;
        std::printf(
            "%s, %d plays alone and %d beside raw Bullet:\n  level                        play s  x real "
            "time  longest frame (in play)  p99/median engine, raw, ratio  p99 engine/raw\n",
            vehicle.c_str(), kPlays, kPlays);
        for (std::size_t l = 0; l < levels; ++l) {
            const std::vector<bool>& inPlay = alone.front().levels[l].inPlay;
            const std::vector<double> engineAll = FrameMedians(alone, l, false),
                                      rawAll = FrameMedians(twinned, l, true);
            std::vector<double> engine, raw;
            double busy = 0, longest = 0, longestPlay = 0;
            for (std::size_t i = 0; i < inPlay.size(); ++i) {
                // The longest frame is the worst any play saw, not a median.
                for (const Play& p : alone) {
                    longest = std::max(longest, p.levels[l].ms[i]);
                    if (inPlay[i]) longestPlay = std::max(longestPlay, p.levels[l].ms[i]);
                }
                if (!inPlay[i]) continue;
                engine.push_back(engineAll[i]);
                raw.push_back(rawAll[i]);
                busy += engineAll[i] / 1000;
            }
            const app::LevelOutcome& outcome = alone.front().outcomes[l];
            const double speed = outcome.playSeconds / std::max(1e-9, busy);
            const double engineJitter = Quantile(engine, 0.99) / Quantile(engine, 0.5);
            const double rawJitter = Quantile(raw, 0.99) / Quantile(raw, 0.5);
            std::printf("  %2d %-22s %s %6.1f s %6.0fx %9.1f ms (%5.2f) %8.2f %6.2f %6.3f %8.3f\n",
                        outcome.level, ("\"" + outcome.name + "\"").c_str(),
                        outcome.finished ? "finished" : "FAILED  ", outcome.playSeconds, speed, longest,
                        longestPlay, engineJitter, rawJitter, engineJitter / rawJitter,
                        Quantile(engine, 0.99) / Quantile(raw, 0.99));
            worstSpeed = std::min(worstSpeed, speed);
            worstLongest = std::max(worstLongest, longest);
            worstJitter = std::max(worstJitter, engineJitter / rawJitter);
            worstOwnJitter = std::max(worstOwnJitter, engineJitter);
            playSeconds += outcome.playSeconds;
            busySeconds += busy;
            finished += outcome.finished;
        }
        // The whole run of the median play: what `stuntdrive --autoplay` spends, but for its start.
        std::vector<double> wholeSpeeds;
        for (const Play& p : alone)
            wholeSpeeds.push_back(p.gameSeconds / std::max(1e-9, p.wallSeconds));
        const double whole = Quantile(wholeSpeeds, 0.5);
        const double inPlay = playSeconds / std::max(1e-9, busySeconds);
        std::printf(
            "  worst: %.0fx real time (goal >= 50), longest frame %.1f ms (goal <= 700), "
            "p99/median engine / raw %.3f (goal <= 1.2)\n"
            "  the whole run: %.0f s of game in %.2f s, %.0fx real time; the levels in play %.0fx\n",
            worstSpeed, worstLongest, worstJitter, alone.front().gameSeconds, alone.front().wallSeconds,
            whole, inPlay);
        state.counters["min_x_real_time"] = worstSpeed;
        state.counters["whole_x_real_time"] = whole;
        state.counters["longest_frame_ms"] = worstLongest;
        state.counters["jitter_ratio"] = worstJitter;

        const std::size_t twinVehicles = twinned.front().twinVehicles;
        bench::Check(vehicle + ": every level finished", finished == static_cast<int>(levels),
                     std::to_string(finished) + " of " + std::to_string(levels));
        bench::Check(vehicle + ": raw Bullet drove the vehicle", twinVehicles >= 1,
                     std::to_string(twinVehicles));
        bench::AtLeast(vehicle + ": the slowest level in play, x real time", worstSpeed, 50);
        bench::AtMost(vehicle + ": the longest frame", worstLongest, 700, "ms");
        bench::AtMost(vehicle + ": p99/median of the frames, engine / raw", worstJitter, 1.2, {},
                      bench::kIssue16);
        bench::AtLeast(vehicle + ": the whole run, x real time", whole, 300);
        bench::AtMost(vehicle + ": the longest frame", worstLongest, 100, "ms", bench::kIssue27);
        bench::AtMost(vehicle + ": p99/median of the frames, worst level", worstOwnJitter, 1.2, {},
                      bench::kIssue27);
    }
}

BENCHMARK_CAPTURE(BM_Autoplay, Car1, std::string("Car1"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Autoplay, Bike1, std::string("Bike1"))->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

SD_BENCH_MAIN()
