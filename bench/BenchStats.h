#pragma once
// Step-time statistics shared by the physics benchmarks: mean, p99 and maximum of a run, and the engine ÷
// raw Bullet report printed and kept as counters; how far a body travelled, to show that it moved.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

namespace bench {

struct Stats {
    double mean = 0, p99 = 0, max = 0;
};

// Taken by value because sorting for p99 reorders the samples; an empty run yields all zeros.
inline Stats Summarise(std::vector<double> times) {
    Stats s;
    if (times.empty()) return s;
    s.mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    std::sort(times.begin(), times.end());
    // The index is truncated, with no interpolation: 100 samples give 99 * 0.99 = 98.01, so index
    // 98, the second largest.
    s.p99 = times[static_cast<std::size_t>(static_cast<double>(times.size() - 1) * 0.99)];
    s.max = times.back();
    return s;
}

// Times one call of `step` in microseconds onto `out`.
template <typename Step>
void TimeInto(std::vector<double>& out, Step&& step) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    out.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
}

// The distance a body travelled over the ground (x and z), noted once a step. A jump longer than
// `teleport` between two notes is a restart put there by the benchmark, not travel.
struct Odometer {
    double metres = 0, teleport = 5;
    bool started = false;
    float x = 0, z = 0;
    void At(float nx, float nz) {
        const double d = std::hypot(static_cast<double>(nx - x), static_cast<double>(nz - z));
        if (started && d < teleport) metres += d;
        started = true;
        x = nx;
        z = nz;
    }
};

inline void Report(benchmark::State& state, const char* name, Stats engine, Stats raw, double stepSeconds) {
    state.counters["engine_mean_us"] = engine.mean;
    state.counters["engine_p99_us"] = engine.p99;
    state.counters["engine_max_us"] = engine.max;
    state.counters["raw_mean_us"] = raw.mean;
    state.counters["raw_p99_us"] = raw.p99;
    state.counters["raw_max_us"] = raw.max;
    state.counters["ratio_mean"] = engine.mean / raw.mean;
    state.counters["ratio_p99"] = engine.p99 / raw.p99;
    // Simulated time over computing time: a 0.02 s step is 20000 us, so a mean of 100 us gives
    // 200.
    state.counters["x_real_time"] = stepSeconds * 1e6 / engine.mean;
    std::printf(
        "%s\n  engine: mean %.1f us  p99 %.1f us  max %.1f us  (%.0fx real time)\n"
        "  raw:    mean %.1f us  p99 %.1f us  max %.1f us\n  engine / raw: mean %.3f  p99 %.3f\n",
        name, engine.mean, engine.p99, engine.max, stepSeconds * 1e6 / engine.mean, raw.mean, raw.p99,
        raw.max, engine.mean / raw.mean, engine.p99 / raw.p99);
}

}  // namespace bench
