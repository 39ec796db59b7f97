#include "app/GameSetup.h"

#include <cstdlib>
#include <mutex>
#include <ostream>

#include "app/Headless.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Registry.h"
#include "engine/kits/Kits.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/AssetReader.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "game/diagnostics/DiagnosticsToggle.h"

namespace app {

void RegisterComponentTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        eng::PhysicsWorld::RegisterComponents();
        eng::RegisterUiTypes();
        eng::RegisterAnimTypes();
        eng::RegisterAudioTypes();
        eng::RegisterRenderTypes();
        eng::RegisterKitTypes();
        // The game's files (and any test's) registered with SD_REGISTRATION.
        eng::RunRegistrations();
    });
}

void InstallServices(eng::Engine& engine, const Options& options) {
    engine.SetApplication(std::make_shared<eng::DesktopApplication>(options.headless, &engine.log()));
    eng::Preferences::Install(engine, options.dataDir);
    // One reader serves every asset of the run, from the folder or the archive.
    auto assets = eng::AssetReader::Open(options.assetsDir);
    // The simulated clock replays exactly only if background loads switch at a fixed frame.
    eng::SceneManager::Install(engine, assets).waitForBackgroundLoads = options.headless;
    eng::PhysicsWorld::Install(engine);
    eng::EventSystem::Install(engine).SetScreenSize(
        {static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)});
    eng::Tweens::Install(engine);
    eng::AnimatorSystem::Install(engine).SetControllers(assets, "animators");
    // Headless runs stay silent and never depend on a sound device; sources still keep their state.
    eng::Audio::Install(engine, eng::AudioOptions{.openDevice = !options.headless, .deviceName = {}});
    // Without a GL context it draws nothing; a window or an offscreen context attaches later.
    eng::Renderer::Install(engine);
    std::vector<std::string> errors;
    eng::KitSettings base;
    base.dataDir = options.dataDir;
    // A headless run replays exactly: a new install's partner id comes from the run's seed.
    if (options.headless) base.partner.idSeed = options.seed;
    eng::KitSettings kits = eng::KitSettings::FromEnvironment(std::move(base), errors);
    for (const auto& e : errors)
        engine.log().Error(e);
    eng::Kits::Install(engine, std::move(kits));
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
    RegisterComponentTypes();
    if (o.diagnostics) DiagnosticsToggle::shownAtStart = true;
    GameRun run(o, out, err);
    return run.Run();
}

}  // namespace app
