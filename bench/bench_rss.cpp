// Resident memory over scene cycles of the real game, headless: a cycle loads each scene of its list in
// turn (a scene that moves on by itself, as the splash does, is followed) and runs it for a few seconds.
// Prints the resident size after the first cycle and after the last, their ratio (issue 16's goal: ≤ 1.01
// after 20 cycles, missed today: a target until it is met), the growth a cycle and the peak (goal with
// FinalScene in the cycle: ≤ 150 MB). A cycle is one argument of a registered case; each case runs in a
// process of its own (--benchmark_filter), since the peak is the process's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/BenchGoals.h"
#include "engine/scene/SceneManager.h"

namespace {

double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What the allocator hands out: growth here is memory kept, growth of RSS alone is the heap's layout.
double HeapInUseBytes() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double PeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// A scene of a cycle, loaded as the game loads it: at the end of a frame, or in the background (the
// garage's way into FinalScene).
struct Visit {
    std::string scene;
    bool background = false;
};

struct Cycle {
    std::string name;
    std::vector<Visit> scenes;
    bool peakGoal = false;  // the peak's goal holds with FinalScene in the cycle
    int cycles = 20;
    float secondsEach = 4;
};

void BM_SceneCycles(benchmark::State& state, Cycle cycle) {
    if (bench::Smoke()) {
        cycle.cycles = 2;
        cycle.secondsEach = 2;
    }
    for (auto _ : state) {
        {
            bench::HeadlessGame game("rss");
            eng::Engine& engine = game.engine;
            auto& scenes = *game.scenes;
            bool switched = false;
            scenes.AddLoadedListener([&](const std::string&) { switched = true; });
            std::vector<double> after, heap;
            for (int i = 0; i < cycle.cycles; ++i) {
                for (const Visit& visit : cycle.scenes) {
                    if (scenes.activeSceneName() != visit.scene) {
                        switched = false;
                        if (visit.background)
                            scenes.LoadSceneAsync(visit.scene);
                        else
                            scenes.LoadScene(visit.scene);
                        engine.RunFor(cycle.secondsEach);
                        if (!switched) {
                            state.SkipWithError(("the scene " + visit.scene + " does not load").c_str());
                            return;
                        }
                    } else {
                        engine.RunFor(cycle.secondsEach);
                    }
                }
                after.push_back(ResidentBytes());
                heap.push_back(HeapInUseBytes());
            }
            engine.DestroySceneObjects();
            double ratio = after.back() / after.front();
            double perCycle = (after.back() - after.front()) / static_cast<double>(after.size() - 1);
            std::printf(
                "RSS after cycle 1: %.1f MB, after cycle %d: %.1f MB, ratio %.4f, %+.1f kB a cycle, peak "
                "%.1f MB\n",
                after.front() / 1e6, cycle.cycles, after.back() / 1e6, ratio, perCycle / 1e3,
                PeakBytes() / 1e6);
            std::printf("heap in use after cycle 1: %.2f MB, after cycle %d: %.2f MB\n", heap.front() / 1e6,
                        cycle.cycles, heap.back() / 1e6);
            state.counters["heap_first_MB"] = heap.front() / 1e6;
            state.counters["heap_last_MB"] = heap.back() / 1e6;
            state.counters["rss_first_MB"] = after.front() / 1e6;
            state.counters["rss_last_MB"] = after.back() / 1e6;
            state.counters["rss_ratio"] = ratio;
            state.counters["kB_per_cycle"] = perCycle / 1e3;
            state.counters["peak_MB"] = PeakBytes() / 1e6;
            bench::AtMost(cycle.name + ": resident after the last cycle / after the first", ratio, 1.01, {},
                          bench::kIssue16);
            if (cycle.peakGoal) bench::AtMost(cycle.name + ": peak resident", PeakBytes() / 1e6, 150, "MB");
        }
    }
}

BENCHMARK_CAPTURE(BM_SceneCycles, splash_menu, Cycle{"splash and menu", {{"Splash"}, {"Menu"}}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The menu and a level in play: FinalScene starts the level a second after it loads and spawns the car.
BENCHMARK_CAPTURE(BM_SceneCycles, menu_final_scene,
                  Cycle{"menu and FinalScene", {{"Menu"}, {"FinalScene", true}}, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

SD_BENCH_MAIN()
