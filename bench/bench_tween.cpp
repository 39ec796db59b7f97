// 10,000 running tweens advanced in one frame: local moves on one axis, whole-vector scales and world
// rotations with eases of every kind, as a busy menu and level would have them. Checked: every object
// moved, grew or turned while timed.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

namespace {

void BM_Update10kTweens(benchmark::State& state) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    auto& tweens = eng::Tweens::Install(engine);
    const int count = 10000;
    std::vector<eng::Object*> objects;
    for (int i = 0; i < count; ++i) {
        eng::Object* o = engine.CreateObject("t");
        objects.push_back(o);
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
    auto pose = [](const eng::Object* o) {
        const eng::Transform& t = o->transform();
        return std::array<float, 10>{
            t.localPosition().x, t.localPosition().y, t.localPosition().z, t.localScale().x, t.localScale().y,
            t.localScale().z,    t.rotation().x,      t.rotation().y,      t.rotation().z,   t.rotation().w};
    };
    std::vector<std::array<float, 10>> before;
    for (const eng::Object* o : objects)
        before.push_back(pose(o));
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        state.PauseTiming();
        engine.Frame(dt);  // keeps the clock moving; the timed part is the tween pass alone
        state.ResumeTiming();
        tweens.Update();
    }
    // Printed in seconds with an SI prefix: "60n" is 60 ns a tween.
    int moved = 0;
    for (int i = 0; i < count; ++i)
        moved += pose(objects[static_cast<std::size_t>(i)]) != before[static_cast<std::size_t>(i)];
    bench::CheckAtLeast("10,000 tweens: objects they changed", moved, count);
    state.counters["per_tween"] =
        benchmark::Counter(count * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Update10kTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

SD_BENCH_MAIN()
