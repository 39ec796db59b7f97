// Parsing automation scripts of 1, 4 and 16 MiB (the largest a script may be). Long scripts are
// mostly many small steps in one array, so that is what the generated text holds; the time should grow
// with the size, not with its square: the goal is 16 MiB parsed at no worse than half the speed of 1 MiB
// (a square would be a sixteenth). Checked: the steps parsed grow with the size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/AutomationScript.h"
#include "bench/BenchGoals.h"

namespace {

// A script of at most `bytes` bytes, of a mix of the step kinds a real e2e script uses.
std::string MakeScript(std::size_t bytes) {
    static const char* const kSteps[] = {
        R"({"wait": 0.5})",
        R"({"frames": 3})",
        R"({"key": "Return"})",
        R"({"click": "Canvas/Garage/Nextbtn", "comment": "next vehicle"})",
        R"({"call": "Upgradepage", "method": "Nextclicked", "arg": 3})",
        R"({"set": "Camfollow", "field": "dontfollownow", "value": true})",
        R"({"setpref": {"Totalcash": 500, "myName": "Anna"}})",
        R"({"expect": {"field": "UIcontrols", "name": "CarHealth", "equals": 0.875, "tolerance": 1e-6}})",
        R"({"expect": {"text": "Canvas/Garage/Cost", "equals": "1500"}})",
        R"({"expect": {"log": "SHOW OPEN", "level": "error"}})",
        R"({"axis": "Horizontal", "value": 1, "for": 2.0})",
        R"({"print": {"field": "Upgradepage", "name": "Vehicleprices"}})",
    };
    const std::string head = "{\"steps\": [\n", tail = "\n]}\n";
    std::string text = head;
    for (std::size_t i = 0;; ++i) {
        std::string step = kSteps[i % std::size(kSteps)];
        std::size_t extra = (i == 0 ? 0 : 2) + step.size();
        if (text.size() + extra + tail.size() > bytes) break;
        if (i > 0) text += ",\n";
        text += step;
    }
    return text + tail;
}

void BM_ParseScript(benchmark::State& state) {
    const std::string text = MakeScript(static_cast<std::size_t>(state.range(0)) << 20);
    std::size_t steps = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        app::Script script;
        std::string error;
        if (!app::ParseScript(text, script, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        steps = script.steps.size();
        benchmark::DoNotOptimize(script);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["steps"] = static_cast<double>(steps);
    const std::string size = std::to_string(state.range(0)) + " MiB";
    // About 20,000 steps a MiB of the mix above.
    bench::CheckAtLeast(size + " script: steps parsed", static_cast<double>(steps),
                        15000.0 * static_cast<double>(state.range(0)));
    bench::Goals::Get().Keep(
        size, seconds / static_cast<double>(state.iterations()) / static_cast<double>(text.size()));
}

const bool kLinear = [] {
    bench::Goals::Get().AfterRun([] {
        const double* small = bench::Goals::Get().Kept("1 MiB");
        const double* large = bench::Goals::Get().Kept("16 MiB");
        if (small && large)
            bench::AtMost("script parse: time a byte at 16 MiB / at 1 MiB", *large / *small, 2);
    });
    return true;
}();
// 1, 4 and 16 MiB; a smoke run parses 1 and 2.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int mib : bench::Smoke() ? std::vector<int>{1, 2} : std::vector<int>{1, 4, 16})
        b->Arg(mib);
}
BENCHMARK(BM_ParseScript)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

SD_BENCH_MAIN()
