// 10,000 running tweens advanced in one frame: local moves on one axis, whole-vector scales and world
// rotations with eases of every kind, as a busy menu and level would have them.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

namespace {

void BM_Update10kTweens(benchmark::State& state) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    auto& tweens = eng::Tweens::Install(engine);
    const int count = 10000;
    for (int i = 0; i < count; ++i) {
        eng::Object* o = engine.CreateObject("t");
        auto ease = static_cast<eng::Ease>(i % eng::kEaseCount);
        switch (i % 3) {
            case 0:
                tweens.MoveLocalX(*o, 100, 3).SetEase(ease).SetLoop(eng::Loop::PingPong);
                break;
            case 1:
                tweens.ScaleTo(*o, {2, 2, 2}, 2).SetEase(ease).SetLoop(eng::Loop::Loop);
                break;
            default:
                tweens.RotateTo(*o, {0, 0, 90}, 2, eng::Space::World, eng::Axes::Z)
                    .SetEase(ease)
                    .SetLoop(eng::Loop::PingPong);
        }
    }
    engine.RunFrames(2, 1.0f / 60.0f);  // every tween has begun
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        state.PauseTiming();
        engine.Frame(dt);  // keeps the clock moving; the timed part is the tween pass alone
        state.ResumeTiming();
        tweens.Update();
    }
    // Printed in seconds with an SI prefix: "60n" is 60 ns a tween.
    state.counters["per_tween"] =
        benchmark::Counter(count * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Update10kTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
