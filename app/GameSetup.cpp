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
        // The game's files (and any test's) registered with SD_REGISTRATION.
        eng::RunRegistrations();
    });
}

void InstallServices(eng::Engine& engine, const Options& options) {
    engine.SetApplication(std::make_shared<eng::DesktopApplication>(options.headless, &engine.log()));
    eng::Preferences::Install(engine, options.dataDir);
#ifdef SD_HAS_SCENE
    eng::SceneManager::Install(engine, options.assetsDir);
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
    // Services still to come join here, in this order: animation, audio (listener volume), the
    // renderer (screenshots; headless it draws nothing), the kits.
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
    if (!o.headless && HasDisplay()) {
        // The window comes with the renderer; until then a display still gets the headless run on request.
        err << "stuntdrive: this build has no window yet; run it with --headless\n";
        return 1;
    }
    o.headless = true;  // no display: headless, like a CI machine
    RegisterComponentTypes();
    HeadlessSession session(o, out, err);
    return session.Run();
}

}  // namespace app
