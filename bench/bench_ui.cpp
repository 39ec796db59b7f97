// A pointer ray cast over 500 UI elements: five canvases of 100 buttons and labels each, in panels,
// hit near the bottom of the drawing order so the whole tree is walked. And the question every key ring
// asks of each of its buttons every frame: may input reach it, with windows up. Checked: a button is hit
// where one lies, and the covered button is out of reach.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchGoals.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/Text.h"

namespace {

void BM_Raycast500Elements(benchmark::State& state) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    auto& ui = eng::EventSystem::Install(engine);
    ui.SetScreenSize({1920, 1080});
    int elements = 0;
    for (int c = 0; c < 5; ++c) {
        eng::Object* canvas = engine.CreateObject("Canvas" + std::to_string(c));
        canvas->AddComponent<eng::Canvas>()->sortingOrder = c;
        canvas->AddComponent<eng::CanvasScaler>();
        canvas->AddComponent<eng::GraphicRaycaster>();
        for (int p = 0; p < 10; ++p) {
            eng::Object* panel = engine.CreateObject("Panel", canvas);
            auto* prt = panel->AddComponent<eng::RectTransform>();
            prt->sizeDelta = {120, 600};
            prt->SetAnchoredPosition({-600.0f + 130 * p, 0});
            for (int i = 0; i < 9; ++i) {
                eng::Object* e = engine.CreateObject("Item", panel);
                auto* rt = e->AddComponent<eng::RectTransform>();
                rt->sizeDelta = {100, 50};
                rt->SetAnchoredPosition({0, 250.0f - 60 * i});
                e->AddComponent<eng::Image>();
                if (i % 2 == 0)
                    e->AddComponent<eng::Button>();
                else
                    e->AddComponent<eng::Text>()->text = "Label";
                ++elements;
            }
            ++elements;  // the panel
        }
    }
    engine.RunFrames(1);
    // Near the bottom-left corner: no button there, so every canvas is searched to the end.
    const eng::Vec2 point{5, 5};
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.Raycast(point));
    state.counters["elements"] = elements;
    const eng::Vec2 onButton{960 - 600 * 1.5f, 540 + 250 * 1.5f};
    bench::Check("500 elements: the button under the pointer is hit",
                 static_cast<bool>(ui.Raycast(onButton)));
    bench::Check("500 elements: nothing hit in the empty corner", !ui.Raycast(point));
}
BENCHMARK(BM_Raycast500Elements)->Unit(benchmark::kMicrosecond);

// Two windows shown on canvases of one order (the slowest case of finding the top one), eight hidden
// ones, and 5,000 other components in the scene; a page button behind them asks whether it is in reach.
void BM_AcceptsWithWindowsUp(benchmark::State& state) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    auto& ui = eng::EventSystem::Install(engine);
    for (int i = 0; i < 5000; ++i)
        engine.CreateObject("Prop")->AddComponent<eng::RectTransform>();
    eng::Object* page = engine.CreateObject("Page");
    page->AddComponent<eng::Canvas>();
    eng::Object* button = engine.CreateObject("Button", page);
    button->AddComponent<eng::Button>();
    for (int w = 0; w < 10; ++w) {
        eng::Object* canvas = engine.CreateObject("WindowCanvas");
        canvas->AddComponent<eng::Canvas>()->sortingOrder = 10;
        eng::Object* window = engine.CreateObject("Window", canvas);
        for (int d = 0; d < 4; ++d)
            window = engine.CreateObject("Panel", window);
        engine.CreateObject("Ok", window)->AddComponent<eng::Button>();
        window->AddComponent<eng::Modal>();
        if (w >= 2) window->SetActive(false);
    }
    engine.RunFrames(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.Accepts(*button));
    bench::Check("windows up: the page button behind them is out of reach", !ui.Accepts(*button));
}
BENCHMARK(BM_AcceptsWithWindowsUp)->Unit(benchmark::kMicrosecond);

}  // namespace

SD_BENCH_MAIN()
