// The cost of the services' hot spots: one partner call through the Java bridge (fresh class handle,
// typed lookup, release), the log viewer rebuilding its label for a new line, and an analytics event
// appended to its file. Checked: the partner library logged the calls, and the events reached the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchGoals.h"
#include "engine/core/Engine.h"
#include "engine/kits/Kits.h"
#include "engine/kits/MainThreadDispatcher.h"
#include "engine/platform/JavaBridge.h"

namespace {

// Deletes what an earlier run left under this name before creating the directory, so a run that
// stopped halfway can't add its files to the next one. A missing directory is no error for
// remove_all. Each benchmark removes its directory again at its end.
std::filesystem::path BenchDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_PartnerCallThroughTheBridge(benchmark::State& state) {
    auto dir = BenchDir("sd-bench-partner");
    auto bridge = std::make_shared<eng::JavaBridge>();
    eng::PartnerLibrary library(dir, {});
    library.Install(bridge);
    {
        eng::JavaClass player(bridge, eng::JavaBridge::kPlayerClass);
        eng::JavaClass sdk(bridge, eng::PartnerLibrary::kClassName);
        sdk.CallStatic("initialize", player.GetStatic<eng::JavaObject>("currentActivity"));
    }
    for (auto _ : state) {
        eng::JavaClass sdk(bridge, eng::PartnerLibrary::kClassName);
        benchmark::DoNotOptimize(sdk.CallStatic<bool>("isRunning"));
        if (library.calls().size() > 100000) {
            state.PauseTiming();
            library.ClearCalls();
            bridge->ClearHandleEvents();
            state.ResumeTiming();
        }
    }
    std::filesystem::remove_all(dir);
    bench::Check("partner call: the library logged the calls", !library.calls().empty(),
                 std::to_string(library.calls().size()) + " calls");
}
BENCHMARK(BM_PartnerCallThroughTheBridge);

void BM_AnalyticsEventAppended(benchmark::State& state) {
    auto dir = BenchDir("sd-bench-analytics");
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    auto& dispatcher = eng::MainThreadDispatcher::Install(engine);
    eng::AnalyticsSdk sdk(dispatcher, dir, {});
    sdk.SetUserId("bench");
    long long logged = 0;
    for (auto _ : state) {
        sdk.LogEvent("internet_failure",
                     {{"endpoint", std::string("score")}, {"status_code", std::int64_t{404}}});
        ++logged;
        if (sdk.capture().size() > 10000) sdk.ClearCapture();
    }
    // The file keeps its newest lines (it rolls over past a size): the last event is its last line, and
    // it and the rolled-over file hold a line for each event, as many as fit.
    long long lines = 0;
    std::string last;
    for (const char* suffix : {".1", ""}) {
        std::ifstream in(sdk.eventsFile().string() + suffix);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) ++lines, last = line;
    }
    std::filesystem::remove_all(dir);
    bench::Check("analytics: the last event is the file's last line",
                 last.find("\"name\":\"internet_failure\"") != std::string::npos &&
                     last.find("\"user_id\":\"bench\"") != std::string::npos);
    bench::CheckAtLeast("analytics: event lines in the files", static_cast<double>(lines),
                        static_cast<double>(std::min<long long>(logged, 1000)));
}
BENCHMARK(BM_AnalyticsEventAppended);

}  // namespace

SD_BENCH_MAIN()
