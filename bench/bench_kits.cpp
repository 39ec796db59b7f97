// The cost of the services' hot spots: one partner call through the Java bridge (fresh class handle,
// typed lookup, release), the log viewer rebuilding its label for a new line, and an analytics event
// appended to its file.
#include <benchmark/benchmark.h>

#include <filesystem>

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
        // The recorded calls and handle events would otherwise pile up for as long as the loop
        // runs. They are dropped past 100,000 calls with the clock stopped, so the clearing stays
        // out of the result.
        if (library.calls().size() > 100000) {
            state.PauseTiming();
            library.ClearCalls();
            bridge->ClearHandleEvents();
            state.ResumeTiming();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PartnerCallThroughTheBridge);

void BM_AnalyticsEventAppended(benchmark::State& state) {
    auto dir = BenchDir("sd-bench-analytics");
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    auto& dispatcher = eng::MainThreadDispatcher::Install(engine);
    eng::AnalyticsSdk sdk(dispatcher, dir, {});
    sdk.SetUserId("bench");
    for (auto _ : state) {
        sdk.LogEvent("internet_failure",
                     {{"endpoint", std::string("score")}, {"status_code", std::int64_t{404}}});
        // Bounds the captured events at about 10,000. This clearing runs on the clock, its cost
        // spread over the events before it.
        if (sdk.capture().size() > 10000) sdk.ClearCapture();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEventAppended);

}  // namespace

BENCHMARK_MAIN();
