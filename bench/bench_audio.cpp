// Making every built-in clip (done once, on first use of each), and one frame with 64 playing sources
// and no device.
#include <benchmark/benchmark.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"

namespace {

void BM_SynthesizeAllClips(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& name : eng::BuiltInClipNames())
            benchmark::DoNotOptimize(eng::SynthesizeClip(name));
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

void BM_AudioUpdate64Sources(benchmark::State& state) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    eng::Audio::Install(engine, {.openDevice = false, .deviceName = {}});
    for (int i = 0; i < 64; ++i) {
        auto* s = engine.CreateObject("Speaker")->AddComponent<eng::AudioSource>();
        s->clip = i % 2 ? "EngineLow" : "Skid";
        s->loop = true;
        s->Play();
    }
    engine.RunFrames(1, 0.02f);
    for (auto _ : state)
        engine.Frame(0.02f);
}
BENCHMARK(BM_AudioUpdate64Sources)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
