// The whole garage over every level: the full autopilot plays all 15 levels with each of the 35 vehicles,
// headless, from the menu on as `stuntdrive --autoplay --level all --vehicle V` does, one vehicle after
// another in this one process (pin it to one core: tools/bench.sh does). It measures the run's wall time
// and checks that every vehicle finished every level; it prints each vehicle's times, the table that
// tools/par_times.py makes the par times of.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/StateHash.h"
#include "bench/BenchGame.h"
#include "bench/BenchGoals.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr float kFrame = 1.0f / 60;

std::vector<std::string> Garage() {
    std::ifstream in(std::string(SD_ASSETS_DIR) + "/data/vehicles.json");
    std::vector<std::string> out;
    if (!in) return out;
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded() || !data.contains("vehicles")) return out;
    for (const auto& v : data["vehicles"])
        if (v.contains("template") && v["template"].is_string()) out.push_back(v["template"]);
    return out;
}

struct Run {
    std::vector<app::LevelOutcome> outcomes;
    std::string error;
    double gameSeconds = 0;
};

// Every level asked for with one vehicle, as the program's --autoplay plays them.
Run PlayAll(const std::string& vehicle, int levels, const app::ClassWideState& start) {
    Run run;
    start.Restore();
    bench::HeadlessGame game("garage");
    if (!game.scenes->LoadSceneNow("Menu")) {
        run.error = "the menu does not load";
        return run;
    }
    app::AutoplaySettings settings;
    for (int n = 1; n <= levels; ++n)
        settings.levels.push_back(n);
    settings.vehicle = vehicle;
    std::ostringstream out, err;
    app::AutoplayRunner runner(game.engine, settings, out, err);
    while (runner.BeforeFrame() == app::AutoplayRunner::State::Running) {
        game.engine.Frame(kFrame);
        run.gameSeconds += kFrame;
    }
    game.engine.DestroySceneObjects();
    run.outcomes = runner.outcomes();
    if (run.outcomes.size() != settings.levels.size())
        run.error = vehicle + ": the autoplay stopped: " + err.str();
    return run;
}

void BM_Garage(benchmark::State& state) {
    app::RegisterComponentTypes();
    static const app::ClassWideState start = app::ClassWideState::Capture();
    std::vector<std::string> vehicles = Garage();
    if (vehicles.empty()) {
        state.SkipWithError("no vehicles in the garage's data (data/vehicles.json)");
        return;
    }
    // A smoke run: the first and the last vehicle, on the first level.
    if (bench::Smoke()) vehicles = {vehicles.front(), vehicles.back()};
    const int levels = bench::Scaled(15, 1);
    for (auto _ : state) {
        int finished = 0, runs = 0;
        double gameSeconds = 0;
        std::vector<std::string> failed;
        const auto began = std::chrono::steady_clock::now();
        for (const std::string& vehicle : vehicles) {
            const Run run = PlayAll(vehicle, levels, start);
            gameSeconds += run.gameSeconds;
            if (!run.error.empty()) failed.push_back(run.error);
            std::printf("%-7s", vehicle.c_str());
            double total = 0;
            for (const app::LevelOutcome& o : run.outcomes) {
                ++runs;
                finished += o.finished;
                total += o.playSeconds;
                std::printf(o.finished ? " %6.1f" : " %5.1f!", o.playSeconds);
                if (!o.finished)
                    failed.push_back(vehicle + " level " + std::to_string(o.level) + ": " + o.why);
            }
            std::printf("  all %7.1f s\n", total);
            std::fflush(stdout);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf(
            "%zu vehicles x %d levels: %d of %zu finished, %.0f s of game in %.1f s (%.0fx real time)\n",
            vehicles.size(), levels, finished, vehicles.size() * levels, gameSeconds, wall,
            gameSeconds / std::max(1e-9, wall));
        for (const std::string& f : failed)
            std::printf("  not finished: %s\n", f.c_str());
        state.counters["wall_seconds"] = wall;
        state.counters["x_real_time"] = gameSeconds / std::max(1e-9, wall);
        const int all = static_cast<int>(vehicles.size()) * levels;
        bench::Check("every vehicle finished every level", finished == all && runs == all,
                     std::to_string(finished) + " of " + std::to_string(all));
        bench::AtMost("the garage over every level, wall time on one core", wall, 300, "s");
        bench::AtLeast("the garage over every level, x real time", gameSeconds / std::max(1e-9, wall), 100);
    }
}

BENCHMARK(BM_Garage)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

SD_BENCH_MAIN()
