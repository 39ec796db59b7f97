// Making every built-in clip (done once, on first use of each), and one frame with 64 playing sources
// and no device. Checked: every clip makes a sound, and every source still plays and moved on.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"

namespace {

// Measures clip synthesis and the per-frame cost of looping sources separately. The first
// benchmark synthesizes each clip by name in every iteration, then makes them all once more after
// the timed loop to examine them. The second notes each source's position after one untimed frame
// and compares it once the timed frames are done.
void BM_SynthesizeAllClips(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& name : eng::BuiltInClipNames())
            benchmark::DoNotOptimize(eng::SynthesizeClip(name));
    std::size_t empty = 0, clips = 0;
    for (const auto& name : eng::BuiltInClipNames()) {
        ++clips;
        auto clip = eng::SynthesizeClip(name);
        // The null test comes first, so a missing clip is counted and not dereferenced. Writing
        // the level test as a negated comparison also counts a NaN as silent.
        empty += !clip || clip->sampleCount() == 0 || !(clip->Rms() > 0);
    }
    // An empty list of names fails here; otherwise 0 of 0 would pass.
    bench::Check("clips: every built-in clip makes a sound", clips > 0 && empty == 0,
                 std::to_string(clips - empty) + " of " + std::to_string(clips));
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

void BM_AudioUpdate64Sources(benchmark::State& state) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    eng::Audio::Install(engine, {.openDevice = false, .deviceName = {}});
    std::vector<eng::AudioSource*> sources;
    for (int i = 0; i < 64; ++i) {
        auto* s = engine.CreateObject("Speaker")->AddComponent<eng::AudioSource>();
        s->clip = i % 2 ? "EngineLow" : "Skid";
        // Looping keeps a source playing however many iterations the library picks.
        s->loop = true;
        s->Play();
        sources.push_back(s);
    }
    engine.RunFrames(1, 0.02f);
    std::vector<float> before;
    for (const eng::AudioSource* s : sources)
        before.push_back(s->time());
    for (auto _ : state)
        engine.Frame(0.02f);
    int going = 0;
    // Tests for a different position, not a later one, because a loop may have wrapped back to the
    // start.
    for (std::size_t i = 0; i < sources.size(); ++i)
        going += sources[i]->isPlaying() && sources[i]->time() != before[i];
    bench::CheckAtLeast("64 sources: playing and moved on", going, 64);
}
BENCHMARK(BM_AudioUpdate64Sources)->Unit(benchmark::kMicrosecond);

}  // namespace

SD_BENCH_MAIN()
