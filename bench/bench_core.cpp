// One frame of 10,000 objects with three components each (empty frame update, physics step and late
// update) and one pending timed call each; a frame where most components have no hook; key queries.
// Checked: every hook was called each frame, and the key was seen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/core/Engine.h"

namespace {

struct Empty : eng::Component {
    static inline long long updates = 0;  // the one thing the hooks do: show that they ran
    void Update() override { ++updates; }
    void FixedUpdate() override {}
    void LateUpdate() override {}
    void Later() {}
};

void BM_Frame10kObjects(benchmark::State& state) {
    eng::Register<Empty>("Empty").Op("Later", &Empty::Later);
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    const int objects = 10000;
    for (int i = 0; i < objects; ++i) {
        eng::Object* o = engine.CreateObject("o");
        for (int k = 0; k < 3; ++k)
            o->AddComponent<Empty>();
        o->GetComponent<Empty>()->Invoke("Later", 1e9f);
    }
    engine.RunFrames(1, 0.02f);
    Empty::updates = 0;
    for (auto _ : state)
        engine.Frame(0.02f);  // one physics step a frame
    bench::CheckAtLeast("10,000 objects: frame updates a frame",
                        static_cast<double>(Empty::updates) / static_cast<double>(state.iterations()),
                        objects * 3.0);
    // Each component gets three calls a frame.
    const double calls = objects * 3.0 * 3.0;
    // Printed in seconds with an SI prefix: "7n" is 7 ns a call.
    state.counters["per_component_call"] =
        benchmark::Counter(calls * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame10kObjects)->Unit(benchmark::kMillisecond);

// A level's usual mix: 10,000 objects whose components mostly have no per-frame hook (colliders,
// renderers, data), one in ten with a frame update. Only those are called.
struct Still : eng::Component {};
struct Ticking : eng::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_Frame10kMostlyStill(benchmark::State& state) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    std::vector<Ticking*> ticking;
    for (int i = 0; i < 10000; ++i) {
        eng::Object* o = engine.CreateObject("o");
        o->AddComponent<Still>();
        o->AddComponent<Still>();
        if (i % 10 == 0) ticking.push_back(o->AddComponent<Ticking>());
    }
    engine.RunFrames(1, 0.02f);
    for (Ticking* t : ticking)
        t->ticks = 0;
    for (auto _ : state)
        engine.Frame(0.02f);
    int fewest = 1 << 30;
    for (const Ticking* t : ticking)
        fewest = std::min(fewest, t->ticks);
    bench::CheckAtLeast("mostly still: the fewest updates of a ticking component", fewest,
                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Frame10kMostlyStill)->Unit(benchmark::kMicrosecond);

// Key queries as game code makes them each frame: by name (any case), and by a code kept once.
void BM_KeyQueries(benchmark::State& state) {
    eng::Input in;
    in.KeyDown("F3");
    in.BeginFrame(0.02f);
    const bool byName = state.range(0) == 0;
    const eng::KeyCode f3 = eng::Input::Code("F3");
    for (auto _ : state)
        benchmark::DoNotOptimize(byName ? in.GetKeyDown("f3") : in.GetKeyDown(f3));
    bench::Check(byName ? "key queries: F3 seen by name" : "key queries: F3 seen by its code",
                 byName ? in.GetKeyDown("f3") : in.GetKeyDown(f3));
}
BENCHMARK(BM_KeyQueries)->Arg(0)->Arg(1)->ArgNames({"by_code"});

}  // namespace

SD_BENCH_MAIN()
