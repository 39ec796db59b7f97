// The player on foot: one physics step of the character running on a test ground (its stick, heading,
// two probes, the controller's move) against a bare character controller making the same move, and a
// frame of level 1 in FinalScene with the player walking against one with the player driving.
// The goals: the character's step within 3× the bare move (the "ratio" counter), and a frame on foot no
// dearer than a frame at the wheel. Checked: the character and the bare controller moved, the character on
// the ground; every frame timed is one in play (a level that ends starts again, untimed), the player moving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchGame.h"
#include "bench/BenchGoals.h"
#include "bench/BenchStats.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Resources.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/UIcontrols.h"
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
double BareMoveSeconds(int steps, double& metres) {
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
    const Vec3 from = o->transform().position();
    const double seconds = StepSeconds(game, steps);
    metres = (o->transform().position() - from).Length();
    return seconds;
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
    const CharacterController* cc = me->controller.get();
    if (!cc) throw std::runtime_error("the character has no controller");
    constexpr int kSteps = 50;
    double character = 0, walked = 0;
    int rounds = 0;
    bool grounded = true;
    for (auto _ : state) {
        const Vec3 from = me->transform().position();
        character += StepSeconds(game, kSteps);
        walked = std::max(walked, static_cast<double>((me->transform().position() - from).Length()));
        grounded = grounded && cc->isGrounded();
        ++rounds;
        // Back to the middle, untimed, long before the ground's edge.
        if (me->transform().position().Length() > 1000) {
            state.PauseTiming();
            me->transform().SetPosition({0, 0, 0});
            game.engine.RunFrames(10, 0.02f);
            state.ResumeTiming();
        }
    }
    double bareMetres = 0;
    const double ratio = character / rounds / BareMoveSeconds(kSteps, bareMetres);
    state.counters["ratio"] = ratio;
    state.SetItemsProcessed(static_cast<std::int64_t>(rounds) * kSteps);
    // A second of running at a few metres a second, and the bare move's 5 m/s.
    bench::CheckAtLeast("character step: the character ran in a round", walked, 1, "m");
    bench::Check("character step: on the ground after every round", grounded, grounded ? "yes" : "no");
    bench::CheckAtLeast("character step: the bare controller moved", bareMetres, 4, "m");
    bench::AtMost("character step / a bare controller's move", ratio, 3);
}
BENCHMARK(BM_CharacterStep)->Unit(benchmark::kMillisecond);

// Level 1 with the player on foot (walking along the road) or at the wheel, going forwards, 30 frames in.
void StartLevelFrame(Game& game, bool onFoot) {
    if (!game.StartLevel(1) || !Charactercontrol::Obj) throw std::runtime_error("no level");
    if (onFoot) {
        Charactercontrol::Obj->GetOutFromVehilcenow();
        if (!Charactercontrol::Obj->OnFoot()) throw std::runtime_error("the character did not get out");
    }
    game.engine.input().SetAxis("Vertical", 1);
    game.engine.RunFrames(30);
}

// A frame of level 1 with the player on foot (range 1) or at the wheel (0). When the level ends it starts
// again, untimed, so that every frame timed is one in play.
void BM_LevelFrame(benchmark::State& state) {
    Game game;
    const bool onFoot = state.range(0) != 0;
    StartLevelFrame(game, onFoot);
    auto player = [onFoot] {
        return Ref<Object>(onFoot ? &Charactercontrol::Obj->object()
                                  : &PlayercontrolUI::_CheckVehilceref->object());
    };
    Ref<Object> mover = player();
    bench::Odometer odometer;
    const auto t0 = std::chrono::steady_clock::now();
    double paused = 0;
    for (auto _ : state) {
        game.engine.Frame(1.0f / 60);
        if (Object* o = mover.get()) odometer.At(o->transform().position().x, o->transform().position().z);
        if (!Game::InPlay()) {
            state.PauseTiming();
            const auto p0 = std::chrono::steady_clock::now();
            StartLevelFrame(game, onFoot);
            mover = player();
            paused += std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count();
            state.ResumeTiming();
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() - paused;
    const std::string what = onFoot ? "level frame on foot" : "level frame at the wheel";
    // Walking or driving: more than a metre a second (2 cm a frame) on average.
    bench::CheckAtLeast(what + ": the player moved, a frame",
                        odometer.metres / static_cast<double>(state.iterations()), 0.02, "m");
    bench::Goals::Get().Keep(what, seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LevelFrame)->ArgName("onFoot")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const bool kFootAgainstWheel = [] {
    bench::Goals::Get().AfterRun([] {
        const double* foot = bench::Goals::Get().Kept("level frame on foot");
        const double* wheel = bench::Goals::Get().Kept("level frame at the wheel");
        if (foot && wheel) bench::AtMost("a level frame on foot / one at the wheel", *foot / *wheel, 1.0);
    });
    return true;
}();

}  // namespace

SD_BENCH_MAIN()
