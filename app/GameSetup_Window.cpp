// The window half of a run: the SDL window and GL context (or an offscreen one for pictures), the
// renderer attached to it, SDL's devices feeding the input, and the wall clock.
#include <chrono>

#include "app/Devices.h"
#include "app/Headless.h"
#include "app/Window.h"
#include "engine/platform/Application.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"

namespace app {

// What one run keeps between polls. The engine and renderer pointers are borrowed, while the
// window and the devices are owned. Other files see only a forward declaration and hold it through
// a shared_ptr, which remembers how to delete it.
struct WindowRun {
    eng::Engine* engine = nullptr;
    eng::Renderer* renderer = nullptr;
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Devices> devices;
    std::chrono::steady_clock::time_point last{};
    bool first = true;

    // The devices hold a raw pointer to the window, so they go first. The renderer then lets go
    // while the window still exists; the window member itself is destroyed after this body.
    ~WindowRun() {
        devices.reset();
        if (renderer && window) window->Detach(*renderer);
    }
    void FitScreen() {
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        renderer->Resize(w, h);  // also lays the UI out for the screen's TV-safe area
    }
};

std::shared_ptr<WindowRun> OpenWindowRun(eng::Engine& engine, const Options& options, bool offscreen,
                                         std::string& error) {
    auto run = std::make_shared<WindowRun>();
    run->engine = &engine;
    run->renderer = engine.Get<eng::Renderer>();
    if (!run->renderer) {
        error = "no renderer is installed, so there is nothing to show";
        return nullptr;
    }
    eng::WindowConfig config;
    config.width = options.screenWidth;
    config.height = options.screenHeight;
    config.fullscreen = options.fullscreen;
    config.offscreen = offscreen;
    run->window = eng::Window::Open(config, &error);
    if (!run->window) return nullptr;
    // The UI's margin from the screen's edges: the player's choice, else on for a TV-like display.
    eng::SafeArea::Choose(engine);
    if (!run->window->Attach(*run->renderer, &error)) {
        run->renderer = nullptr;  // nothing attached to detach
        return nullptr;
    }
    run->FitScreen();
    if (!offscreen) {
        eng::Devices::Settings settings;
        settings.screenshotFolder = options.dataDir.string();
        run->devices = std::make_unique<eng::Devices>(engine, run->window.get(), settings);
        run->window->ApplyVSync(engine.app().vSyncCount);
    }
    return run;
}

std::string WindowRendererName(const WindowRun& run) {
    auto* backend = run.renderer ? run.renderer->backend() : nullptr;
    return backend ? backend->description() : std::string("unknown");
}

WindowPoll PollWindow(WindowRun& run, eng::Engine& engine) {
    WindowPoll poll;
    if (run.devices) {
        auto result = run.devices->Poll();
        poll.quit = result.quit;
        poll.paused = run.devices->paused();
        if (result.resized) run.FitScreen();
    }
    // The first poll has no earlier time to measure from, so it reports 1/60 s. Later polls move
    // `last` even while paused: after a ten-second pause the next frame gets the time since the
    // latest poll, not ten seconds.
    auto now = std::chrono::steady_clock::now();
    poll.frameSeconds =
        run.first ? GameRun::kFrameSeconds : std::chrono::duration<float>(now - run.last).count();
    run.first = false;
    run.last = now;
    (void)engine;
    return poll;
}

void PresentWindow(WindowRun& run, eng::Engine& engine) {
    if (run.window && !run.window->offscreen())
        run.window->Present(engine.app().targetFrameRate, engine.app().vSyncCount);
}

}  // namespace app
