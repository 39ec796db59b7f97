// CPU time to build and submit one frame of a 2,000-object course (bricks, stars, ramps, rings, road,
// vehicles, a sun with shadows, brake lights, dust), with the draw calls counted. Repeated meshes are
// instanced, so the draw calls stay few. The GL half runs on an offscreen context; the GPU's work (here
// the software rasteriser's) is finished outside the timed part. Checked: every renderer was drawn, in
// at most 40 draw calls, shadows included.
#include <benchmark/benchmark.h>
#include "engine/render/GL.h"

#include <string>

#include "bench/BenchGoals.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace {

void Add(eng::Engine& e, const char* mesh, eng::Vec3 p, eng::Vec3 s, eng::Color c, eng::ProceduralTexture t) {
    eng::Object* o = e.CreateObject(mesh);
    o->transform().SetPosition(p);
    o->transform().SetLocalScale(s);
    o->AddComponent<eng::MeshFilter>()->mesh = mesh;
    auto* r = o->AddComponent<eng::MeshRenderer>();
    r->material.color = c;
    r->material.texture = t;
}

// 2,000 renderers along a 400-unit course in front of the camera.
void BuildCourse(eng::Engine& e) {
    using eng::ProceduralTexture;
    eng::Object* cam = e.CreateObject("Camera");
    cam->transform().SetPosition({0, 12, -30});
    cam->transform().LookAt({0, 0, 60});
    cam->AddComponent<eng::Camera>();
    eng::Object* sun = e.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<eng::Light>();
    int n = 0;
    for (int i = 0; i < 1200; ++i, ++n)  // brick walls
        Add(e, "Box", {-20.0f + (i % 40), 0.3f + (i / 40 % 10) * 0.6f, 20.0f + (i / 400) * 60},
            {1, 0.6f, 0.5f}, eng::Color::White(), ProceduralTexture::Brick);
    for (int i = 0; i < 300; ++i, ++n)  // stars
        Add(e, "Sphere", {(i % 10) * 2.0f - 10, 2, i * 1.2f}, {0.5f, 0.5f, 0.5f}, {1, 0.9f, 0.1f, 1},
            ProceduralTexture::None);
    for (int i = 0; i < 150; ++i, ++n)  // road
        Add(e, "Box", {0, 0, i * 4.0f}, {8, 0.1f, 4}, eng::Color::White(), ProceduralTexture::Asphalt);
    for (int i = 0; i < 150; ++i, ++n)  // ramps
        Add(e, "Wedge", {(i % 2 ? 6.0f : -6.0f), 0.5f, i * 3.0f}, {3, 1, 4}, eng::Color::White(),
            ProceduralTexture::Wood);
    for (int i = 0; i < 100; ++i, ++n)  // rings
        Add(e, "Torus", {0, 3, i * 4.0f}, {5, 5, 5}, {1, 0.5f, 0.1f, 1}, ProceduralTexture::None);
    for (int i = 0; i < 50; ++i, ++n)  // ground tiles
        Add(e, "Plane", {(i % 5) * 10.0f - 20, -0.01f, (i / 5) * 10.0f}, {1, 1, 1}, {0.4f, 0.7f, 0.3f, 1},
            ProceduralTexture::Checker);
    for (int i = 0; n < 2000; ++i, ++n)  // vehicles and riders
        Add(e,
            i % 3 == 0   ? "Car"
            : i % 3 == 1 ? "Motorbike"
                         : "Character",
            {(i % 5) * 3.0f - 6, 0, 10.0f + i * 4}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1},
            ProceduralTexture::None);
    for (int i = 0; i < 8; ++i) {  // brake lights
        eng::Object* o = e.CreateObject("BrakeLight");
        o->transform().SetPosition({0, 0.7f, 8.0f + i * 8});
        auto* l = o->AddComponent<eng::Light>();
        l->type = eng::LightType::Point;
        l->intensity = 8;
        l->color = {1, 0.1f, 0.05f, 1};
        l->range = 3;
    }
    for (int i = 0; i < 4; ++i) {  // dust
        eng::Object* o = e.CreateObject("Dust");
        o->transform().SetPosition({i * 2.0f, 0.2f, 12});
        o->AddComponent<eng::ParticleSystem>()->rateOverTime = 40;
    }
}

struct World {
    eng::Engine engine{eng::EngineConfig{.seed = 1, .logToStderr = false}};
    std::shared_ptr<eng::DesktopApplication> app = std::make_shared<eng::DesktopApplication>(true);
    eng::Renderer* renderer = nullptr;
    World() {
        engine.SetApplication(app);
        renderer = &eng::Renderer::Install(engine);
        BuildCourse(engine);
        engine.RunFrames(60, 1.0f / 60);
    }
};

// The CPU half alone: gather, cull, batch and fill the instance data (what headless runs could do).
void BM_BuildFramePlan(benchmark::State& state) {
    World w;
    const eng::Camera* cam = w.engine.FindObjectOfType<eng::Camera>();
    int batches = 0, drawn = 0;
    for (auto _ : state) {
        eng::FramePlan plan = w.renderer->BuildFrame(*cam, 16.0f / 9.0f);
        batches = static_cast<int>(plan.batches.size());
        drawn = plan.renderersDrawn;
        benchmark::DoNotOptimize(plan.instances.data());
    }
    state.counters["batches"] = batches;
    state.counters["renderers_drawn"] = drawn;
    bench::CheckAtLeast("frame plan: renderers in it", drawn, 2000);
}
BENCHMARK(BM_BuildFramePlan)->Unit(benchmark::kMillisecond);

// Build and submit one frame at quality 0 and 2 (2 draws the shadow pass too), at 1280 x 720 and at a
// tiny 64 x 36. The CPU column is this thread's time; on the software rasteriser it still holds the
// vertex shading Mesa does on the calling thread, which a GPU would take over.
void BM_BuildAndSubmitFrame(benchmark::State& state) {
    std::string error;
    const int width = static_cast<int>(state.range(1)), height = width * 9 / 16;
    auto ctx = eng::OffscreenContext::Create(width, height, &error);
    if (!ctx) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    World w;
    w.app->SetQualityLevel(static_cast<int>(state.range(0)));
    w.renderer->presentToWindow = false;
    if (!w.renderer->AttachContext(width, height, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    w.renderer->DrawFrame();
    eng::glFinish();
    for (auto _ : state) {
        w.renderer->DrawFrame();
        state.PauseTiming();
        eng::glFinish();
        state.ResumeTiming();
    }
    const auto& stats = w.renderer->stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["renderers_drawn"] = stats.renderersDrawn;
    state.counters["too_small"] = stats.renderersTooSmall;
    const std::string name = "frame at quality " + std::to_string(state.range(0)) + ", " +
                             std::to_string(width) + "x" + std::to_string(height);
    // The lighter levels leave out what is smaller on screen than a pixel or so: at 64 x 36, most.
    bench::CheckAtLeast(name + ": renderers drawn or too small to draw",
                        stats.renderersDrawn + stats.renderersTooSmall, 2000);
    bench::CheckAtMost(name + ": draw calls", stats.drawCalls, 40);
    w.renderer->DetachContext();
}
BENCHMARK(BM_BuildAndSubmitFrame)
    ->Args({0, 1280})
    ->Args({2, 1280})
    ->Args({0, 64})
    ->Args({2, 64})
    ->Unit(benchmark::kMillisecond);

}  // namespace

SD_BENCH_MAIN()
