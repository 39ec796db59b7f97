// The car under the chase camera at 60 frames a second, as drawn: level 1 of FinalScene with the game's
// services, the car at full throttle, its drawn position and where it lands on a 1280×720 screen noted in
// each frame's render, with the vehicle body's interpolation as its template sets it (on) and switched
// off. At 50 physics steps a second one frame in six has no step: without interpolation the car stands
// still in that frame while the camera moves on, and jumps in the next.
//  - travel_jerk: the mean change of the car's drawn travel from one frame to the next ÷ the mean travel
//    (0 is even motion);
//  - screen_jerk_px: the mean change, from one frame to the next, of the on-screen movement of the car
//    and of a point of the road ahead, in pixels (the camera follows the car closely, so an uneven car
//    shows as the world stuttering behind it).
// Prints the first frames of both runs. Goals: with interpolation the travel jerk at most 0.05 and the
// road point's at most 0.1 px. Checked: both runs drew their frames with the car moving, and without
// interpolation the stutter shows (the measure sees what it is meant to).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/BenchGoals.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/player/PlayercontrolUI.h"

namespace {

using namespace eng;

constexpr float kWidth = 1280, kHeight = 720;

// In each frame's render: the car's drawn position and where the drawing camera shows it.
struct DrawnProbe : System {
    Engine* engine = nullptr;
    Ref<Object> car;
    Vec3 mark;  // a fixed point ahead on the road
    std::vector<Vec3> world, screen, markScreen;
    void Render() override {
        Object* o = car.get();
        if (!o) return;
        const Camera* shown = nullptr;
        for (Camera* c : engine->FindObjectsOfType<Camera>())
            if (c->enabled() && (!shown || c->depth >= shown->depth)) shown = c;
        if (!shown) return;
        world.push_back(o->transform().position());
        screen.push_back(shown->WorldToScreenPoint(o->transform().position(), kWidth, kHeight));
        markScreen.push_back(shown->WorldToScreenPoint(mark, kWidth, kHeight));
    }
};

struct Run {
    std::vector<Vec3> world, screen, markScreen;
};

Run Drive(bool interpolate) {
    Run out;
    {
        bench::HeadlessGame game("chase");
        Engine& engine = game.engine;
        DrawnProbe probe;
        probe.engine = &engine;
        engine.AddSystem(&probe);
        if (!game.StartLevel(1)) throw std::runtime_error("level 1 started no vehicle");
        CheckVehilcestatusnow* record = PlayercontrolUI::_CheckVehilceref.get();
        Object& car = record->object();
        if (auto* rb = car.GetComponent<Rigidbody>())
            rb->interpolation =
                interpolate ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None;
        engine.input().SetAxis("Vertical", 1);
        engine.RunFor(2.0f);  // up to speed, the camera behind
        probe.car = &car;
        probe.mark = car.transform().position() + car.transform().forward() * 40.0f;
        engine.RunFrames(120);
        engine.RemoveSystem(&probe);
        out.world = probe.world;
        out.screen = probe.screen;
        out.markScreen = probe.markScreen;
    }
    return out;
}

double TravelJerk(const std::vector<Vec3>& world) {
    double travel = 0, change = 0;
    for (std::size_t i = 2; i < world.size(); ++i) {
        double a = (world[i - 1] - world[i - 2]).Length(), b = (world[i] - world[i - 1]).Length();
        travel += b;
        change += std::abs(b - a);
    }
    return travel > 0 ? change / travel : 0;
}

double ScreenJerk(const std::vector<Vec3>& screen) {
    double sum = 0;
    int n = 0;
    for (std::size_t i = 2; i < screen.size(); ++i) {
        float dx = (screen[i].x - screen[i - 1].x) - (screen[i - 1].x - screen[i - 2].x);
        float dy = (screen[i].y - screen[i - 1].y) - (screen[i - 1].y - screen[i - 2].y);
        sum += std::sqrt(dx * dx + dy * dy);
        ++n;
    }
    return n ? sum / n : 0;
}

void BM_ChaseCamera(benchmark::State& state) {
    for (auto _ : state) {
        Run with = Drive(true), without = Drive(false);
        if (with.world.size() < 20 || without.world.size() < 20) {
            state.SkipWithError("too few frames drawn");
            return;
        }
        std::printf(
            "frame | interpolated: car travel m, car on screen x y, road point y px | not: the same\n");
        for (std::size_t i = 1; i <= 18; ++i)
            std::printf("%5zu | %6.3f %7.1f %6.1f %7.1f | %6.3f %7.1f %6.1f %7.1f\n", i,
                        (with.world[i] - with.world[i - 1]).Length(), with.screen[i].x, with.screen[i].y,
                        with.markScreen[i].y, (without.world[i] - without.world[i - 1]).Length(),
                        without.screen[i].x, without.screen[i].y, without.markScreen[i].y);
        std::printf("travel jerk: interpolated %.3f, not %.3f\n", TravelJerk(with.world),
                    TravelJerk(without.world));
        std::printf("on screen, car: %.2f px against %.2f px; road point: %.2f px against %.2f px\n",
                    ScreenJerk(with.screen), ScreenJerk(without.screen), ScreenJerk(with.markScreen),
                    ScreenJerk(without.markScreen));
        state.counters["travel_jerk_on"] = TravelJerk(with.world);
        state.counters["travel_jerk_off"] = TravelJerk(without.world);
        state.counters["car_jerk_px_on"] = ScreenJerk(with.screen);
        state.counters["car_jerk_px_off"] = ScreenJerk(without.screen);
        state.counters["road_jerk_px_on"] = ScreenJerk(with.markScreen);
        state.counters["road_jerk_px_off"] = ScreenJerk(without.markScreen);
        double travelled = 0;
        for (std::size_t i = 1; i < with.world.size(); ++i)
            travelled += (with.world[i] - with.world[i - 1]).Length();
        bench::CheckAtLeast("chase camera: frames drawn, each run",
                            static_cast<double>(std::min(with.world.size(), without.world.size())), 100);
        bench::CheckAtLeast("chase camera: the car drove", travelled, 10, "m");
        bench::CheckAtLeast("not interpolated: travel jerk", TravelJerk(without.world), 0.2);
        bench::AtMost("interpolated: travel jerk", TravelJerk(with.world), 0.05);
        bench::AtMost("interpolated: road point jerk", ScreenJerk(with.markScreen), 0.1, "px");
    }
}
BENCHMARK(BM_ChaseCamera)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

SD_BENCH_MAIN()
