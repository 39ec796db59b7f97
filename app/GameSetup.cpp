#include "app/GameSetup.h"

#include <cstdlib>
#include <mutex>
#include <ostream>

#include "app/Headless.h"
#include "engine/core/Registry.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#ifdef SD_HAS_SCENE
#include "engine/scene/SceneManager.h"
#endif
#ifdef SD_HAS_PHYSICS
#include "engine/physics/PhysicsWorld.h"
#endif
#ifdef SD_HAS_UI
#include "engine/ui/EventSystem.h"
#endif
#ifdef SD_HAS_TWEEN
#include "engine/tween/Tweens.h"
#endif
#ifdef SD_HAS_ANIM
#include "engine/anim/AnimatorSystem.h"
#endif
#ifdef SD_HAS_AUDIO
#include "engine/audio/Audio.h"
#endif
#ifdef SD_HAS_RENDER
#include "engine/render/Renderer.h"
#endif
#ifdef SD_HAS_KITS
#include "engine/kits/Kits.h"
#if __has_include("engine/kits/RewardedVideoButton.h")
#include "engine/kits/RewardedVideoButton.h"
#endif
#endif

namespace app {

void RegisterComponentTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef SD_HAS_PHYSICS
        eng::PhysicsWorld::RegisterComponents();
#endif
#ifdef SD_HAS_UI
        eng::RegisterUiTypes();
#endif
#ifdef SD_HAS_ANIM
        eng::RegisterAnimTypes();
#endif
#ifdef SD_HAS_AUDIO
        eng::RegisterAudioTypes();
#endif
#ifdef SD_HAS_RENDER
        eng::RegisterRenderTypes();
#endif
#if defined(SD_HAS_KITS) && __has_include("engine/kits/RewardedVideoButton.h")
        eng::RegisterKitTypes();
#endif
        // The game's files (and any test's) registered with SD_REGISTRATION.
        eng::RunRegistrations();
    });
}

void InstallServices(eng::Engine& engine, const Options& options) {
    engine.SetApplication(std::make_shared<eng::DesktopApplication>(options.headless, &engine.log()));
    eng::Preferences::Install(engine, options.dataDir);
#ifdef SD_HAS_SCENE
    // The simulated clock replays exactly only if background loads switch at a fixed frame.
    eng::SceneManager::Install(engine, options.assetsDir).waitForBackgroundLoads = options.headless;
#endif
#ifdef SD_HAS_PHYSICS
    eng::PhysicsWorld::Install(engine);
#endif
#ifdef SD_HAS_UI
    eng::EventSystem::Install(engine).SetScreenSize(
        {static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)});
#endif
#ifdef SD_HAS_TWEEN
    eng::Tweens::Install(engine);
#endif
#ifdef SD_HAS_ANIM
    eng::AnimatorSystem::Install(engine).SetControllerFolder(options.assetsDir / "animators");
#endif
#ifdef SD_HAS_AUDIO
    // Headless runs stay silent and never depend on a sound device; sources still keep their state.
    eng::Audio::Install(engine, eng::AudioOptions{.openDevice = !options.headless, .deviceName = {}});
#endif
#ifdef SD_HAS_RENDER
    // Without a GL context it draws nothing; a window or an offscreen context attaches later.
    eng::Renderer::Install(engine);
#endif
#ifdef SD_HAS_KITS
    std::vector<std::string> errors;
    eng::KitSettings base;
    base.dataDir = options.dataDir;
    // A headless run replays exactly: a new install's partner id comes from the run's seed.
    if (options.headless) base.partner.idSeed = options.seed;
    eng::KitSettings kits = eng::KitSettings::FromEnvironment(std::move(base), errors);
    for (const auto& e : errors)
        engine.log().Error(e);
    eng::Kits::Install(engine, std::move(kits));
#endif
}

// The overlay's class-wide switch, reached through the registry like any scene or script would.
static bool ShowDiagnosticsAtStart() {
    const eng::TypeInfo* toggle = eng::Types().Find("DiagnosticsToggle");
    const eng::FieldInfo* shown = toggle ? eng::FindStaticField(*toggle, "shownAtStart") : nullptr;
    eng::FieldIO io;
    return shown && shown->set(nullptr, true, io);
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

int RunProgram(const Options& options, std::ostream& out, std::ostream& err) {
    Options o = options;
    if (!o.headless && !HasDisplay()) {
        err << "stuntdrive: there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not "
               "set).\n"
               "To run without a window: stuntdrive --headless [--seconds S] [--script FILE]\n";
        return 1;
    }
#ifndef SD_HAS_WINDOW
    if (!o.headless) {
        err << "stuntdrive: this build has no window yet; run it with --headless\n";
        return 1;
    }
#endif
    RegisterComponentTypes();
    if (o.diagnostics && !ShowDiagnosticsAtStart()) {
        err << "stuntdrive: --diagnostics: this build has no diagnostics overlay\n";
        return 2;
    }
    GameRun run(o, out, err);
    return run.Run();
}

}  // namespace app
