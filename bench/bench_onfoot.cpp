// The player on foot: one physics step of the character running on a test ground (its stick, heading,
// two probes, the controller's move) against a bare character controller making the same move, and a
// frame of level 1 in FinalScene with the player walking against one with the player driving.
// The goals: the character's step within 3× the bare move (the "ratio" counter), and a frame on foot no
// dearer than a frame at the wheel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/Kits.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/menus/Levelselection.h"
#include "game/player/Charactercontrol.h"
#include "game/player/PlayercontrolUI.h"

namespace {

using namespace eng;

std::filesystem::path AssetsDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
}

void RegisterOnce() {
    static const bool done = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        PhysicsWorld::RegisterComponents();
        RegisterUiTypes();
        RegisterAnimTypes();
        RegisterAudioTypes();
        RegisterRenderTypes();
        RegisterKitTypes();
        RunRegistrations();
        return true;
    }();
    (void)done;
}

// An engine with the services the program gives a scene, headless.
struct Game {
    std::filesystem::path data;
    Engine engine{EngineConfig{.seed = 1, .logToStderr = false}};
    SceneManager* scenes = nullptr;

    Game() {
        RegisterOnce();
        ResetClassWideFields();
        data = std::filesystem::temp_directory_path() / ("sdbench-onfoot-" + std::to_string(std::rand()));
        engine.SetApplication(std::make_shared<DesktopApplication>(true, &engine.log()));
        Preferences::Install(engine, data).SetInt("Help", 1);
        scenes = &SceneManager::Install(engine, AssetsDir());
        PhysicsWorld::Install(engine);
        EventSystem::Install(engine);
        Tweens::Install(engine);
        AnimatorSystem::Install(engine).SetControllerFolder(AssetsDir() / "animators");
        Audio::Install(engine, AudioOptions{.openDevice = false, .deviceName = {}});
        Renderer::Install(engine);
        KitSettings kits;
        kits.dataDir = data;
        kits.ads.advertSeconds = 0;
        kits.partner.idSeed = 7;
        Kits::Install(engine, kits);
    }
    ~Game() {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Ground() {
        Object* ground = engine.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {4000, 1, 4000};
    }
};

double StepSeconds(Game& game, int steps) {
    const auto t0 = std::chrono::steady_clock::now();
    game.engine.RunFrames(steps, 0.02f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The baseline: a controller of the character's size moved as the character moves it.
double BareMoveSeconds(int steps) {
    Game game;
    game.Ground();
    Object* o = game.engine.CreateObject("Walker");
    o->transform().SetLocalScale({0.09f, 0.09f, 0.09f});
    auto* cc = o->AddComponent<CharacterController>();
    cc->center = {0, 10, 0};
    cc->radius = 2;
    cc->height = 20;
    struct Mover : Component {
        CharacterController* cc = nullptr;
        void FixedUpdate() override { cc->Move(Vec3{0, -0.1f, 5} * 0.02f); }
    };
    o->AddComponent<Mover>()->cc = cc;
    game.engine.RunFrames(10, 0.02f);
    return StepSeconds(game, steps);
}

void BM_CharacterStep(benchmark::State& state) {
    Game game;
    game.Ground();
    const Object* tmpl = Resources::Load(game.engine, "prefabs/Character");
    if (!tmpl) throw std::runtime_error("no character template");
    auto* me = game.engine.Instantiate(*tmpl, {0, 0, 0}, Quat::Identity())->GetComponent<Charactercontrol>();
    me->PlayerInsidevehicle = me->Enterintovehicle = false;
    game.engine.input().SetAxis("Vertical", 1);
    game.engine.RunFrames(10, 0.02f);
    constexpr int kSteps = 50;
    double character = 0;
    int rounds = 0;
    for (auto _ : state) {
        character += StepSeconds(game, kSteps);
        ++rounds;
    }
    state.counters["ratio"] = character / rounds / BareMoveSeconds(kSteps);
    state.SetItemsProcessed(static_cast<std::int64_t>(rounds) * kSteps);
}
BENCHMARK(BM_CharacterStep)->Unit(benchmark::kMillisecond);

// A frame of level 1 with the player on foot (range 1: walking along the road) or at the wheel (0).
void BM_LevelFrame(benchmark::State& state) {
    Game game;
    Levelselection::Currentlevel = 1;
    if (!game.scenes->LoadSceneNow("FinalScene")) throw std::runtime_error("FinalScene does not load");
    game.engine.RunFor(1.2f);
    if (!PlayercontrolUI::_CheckVehilceref || !Charactercontrol::Obj) throw std::runtime_error("no level");
    if (state.range(0)) {
        Charactercontrol::Obj->GetOutFromVehilcenow();
        if (!Charactercontrol::Obj->OnFoot()) throw std::runtime_error("the character did not get out");
    }
    game.engine.input().SetAxis("Vertical", 1);
    game.engine.RunFrames(30);
    for (auto _ : state)
        game.engine.Frame(1.0f / 60);
}
BENCHMARK(BM_LevelFrame)->ArgName("onFoot")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
