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

#include "bench/BenchGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Resources.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/menus/Levelselection.h"
#include "game/player/Charactercontrol.h"
#include "game/player/PlayercontrolUI.h"

namespace {

using namespace eng;

// The game with the first level's help already seen, so nothing pauses a level.
struct Game : bench::HeadlessGame {
    Game() : HeadlessGame("onfoot") {
        ResetClassWideFields();
        engine.Get<Preferences>()->SetInt("Help", 1);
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
