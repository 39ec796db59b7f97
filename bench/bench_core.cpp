// One frame of 10,000 objects with three components each (empty frame update, physics step and late
// update) and one pending timed call each.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

struct Empty : eng::Component {
    void Update() override {}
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
    for (auto _ : state)
        engine.Frame(0.02f);  // one physics step a frame
    // Each component gets three calls a frame.
    const double calls = objects * 3.0 * 3.0;
    // Printed in seconds with an SI prefix: "7n" is 7 ns a call.
    state.counters["per_component_call"] =
        benchmark::Counter(calls * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame10kObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
