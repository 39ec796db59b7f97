// The log viewer's cost per line: it rebuilds its whole label (50 lines) for every line the game logs.
// Checked: the label shows the newest line.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchGoals.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/diagnostics/DebugLogViewer.h"

namespace {

void BM_LogViewerLine(benchmark::State& state) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    engine.BeginBatch();
    auto* o = engine.CreateObject("LogViewer");
    auto* label = engine.CreateObject("Text", o)->AddComponent<eng::Text>();
    auto* viewer = o->AddComponent<DebugLogViewer>();
    viewer->maxLogLines = static_cast<int>(state.range(0));
    engine.EndBatch();
    for (int i = 0; i < 100; ++i)
        engine.log().Info("warming the queue up with a line of typical length");
    for (auto _ : state) {
        engine.log().Info("Analytics userId set to: c11f6531-eb66-d9a7-67547a34c162");
        benchmark::DoNotOptimize(label->text.data());
    }
    engine.log().Info("the last line of the run");
    bench::Check("log viewer of " + std::to_string(state.range(0)) + " lines: the label shows the newest",
                 label->text.find("the last line of the run") != std::string::npos);
}
BENCHMARK(BM_LogViewerLine)->Arg(50)->Arg(200);

}  // namespace

SD_BENCH_MAIN()
