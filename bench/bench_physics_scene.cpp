// Physics steps of a level loaded from a scene file, through our engine and through Bullet driven
// directly on a twin of the engine's Bullet objects (bench/BulletTwin.h): the same shapes, poses, masses
// and flags; kinematic objects follow the poses the engine gave them; a body on wheel colliders becomes
// Bullet's ray-cast vehicle with the same wheels and inputs. A case names an assets folder and a scene,
// and for a level of the game's FinalScene its number. The cases: the synthetic level of bench_physics
// (ground, ramp, wall, rings, platforms, pendulums, spheres, a car), written as a scene file, with no
// props, with 3,000 static props nested three deep and with 30,000; and every level of the real
// FinalScene, with the game's services, started by its HUD as the game starts it, the vehicle driven
// along the level. Each case runs four times, the engine alone, beside raw Bullet, beside raw Bullet and
// alone again: the engine's figures come from its quicker run alone (the twin's untimed walk over every
// object between two engine steps would leave the engine's caches cold), raw Bullet's from its quicker
// run beside the engine; every run is the same seeded run and must drive the same way. Each prints mean,
// p99 and maximum step time for both and their ratio, for the whole frame and for the physics step alone,
// and checks that the twin holds the whole scene and that the vehicle drove. The levels are judged
// together, by the worst of them.
// Goals: engine ÷ raw at most 1.15 at the mean and 1.25 at p99 for the physics step, at 3,000 and 30,000
// props and on every level; a step with 30,000 props at most 1.2× the step without them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Cli.h"
#include "app/GameSetup.h"
#include "bench/BenchGoals.h"
#include "bench/BenchStats.h"
#include "bench/BulletTwin.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneManager.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/menus/Levelselection.h"
#include "game/player/PlayercontrolUI.h"

namespace {

using namespace eng;
constexpr float kStep = 0.02f;
constexpr int kSubSteps = 3;
constexpr float kDegToRad = 0.017453293f;

// ---- the level's own components ---------------------------------------------------------------------

// A gently rolling ground of cells × cells quads, two triangles each.
struct BenchTerrain : Component {
    int cells = 100;
    float cell = 4;
    void Awake() override {
        std::vector<Vec3> v;
        std::vector<std::uint32_t> idx;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x) {
                float px = static_cast<float>(x - cells / 2) * cell,
                      pz = static_cast<float>(z - cells / 2) * cell;
                v.push_back({px, 0.05f * std::sin(px * 0.3f) * std::cos(pz * 0.2f), pz});
            }
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                auto a = static_cast<std::uint32_t>(z * (cells + 1) + x), b = a + 1,
                     c = a + static_cast<std::uint32_t>(cells) + 1, d = c + 1;
                idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        if (auto* mesh = GetComponent<MeshCollider>()) mesh->SetMesh(std::move(v), std::move(idx));
    }
};

// Platforms shuttle along x; pendulums swing about z from the top of their bar.
struct BenchMover : Component {
    Vec3 origin;
    float height = 4;
    float phase = 0;
    bool pendulum = false;
    int steps = 0;
    void FixedUpdate() override {
        float t = static_cast<float>(++steps) * kStep;
        if (pendulum) {
            Quat q = Quat::AngleAxis(0.8f * std::sin(t * 1.7f + phase) / kDegToRad, Vec3{0, 0, 1});
            Vec3 pivot = origin + Vec3{0, height * 0.5f, 0};
            transform().SetPositionAndRotation(pivot + q * Vec3{0, -height * 0.5f, 0}, q);
        } else {
            transform().SetPosition(origin + Vec3{4 * std::sin(t * 0.8f + phase), 0, 0});
        }
    }
};

// The wall trigger's effect: at the given step every body below turns dynamic.
struct BenchRelease : Component {
    int atStep = 1000;
    int steps = 0;
    void FixedUpdate() override {
        if (++steps != atStep) return;
        for (Rigidbody* rb : object().GetComponentsInChildren<Rigidbody>(true))
            rb->isKinematic = false;
    }
};

// Drives the car round the middle: rear-wheel torque, a slowly varying steer on the front wheels.
struct BenchDriver : Component {
    int steps = 0;
    void FixedUpdate() override {
        float t = static_cast<float>(++steps) * kStep;
        auto wheels = object().GetComponentsInChildren<WheelCollider>();
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->motorTorque = i >= 2 ? 250.0f : 0.0f;
            wheels[i]->steerAngle = i < 2 ? 6.0f + 2.0f * std::sin(t * 0.4f) : 0.0f;
        }
    }
};

void RegisterBenchComponents() {
    Register<BenchTerrain>("BenchTerrain")
        .Field("cells", &BenchTerrain::cells)
        .Field("cell", &BenchTerrain::cell);
    Register<BenchMover>("BenchMover")
        .Field("origin", &BenchMover::origin)
        .Field("height", &BenchMover::height)
        .Field("phase", &BenchMover::phase)
        .Field("pendulum", &BenchMover::pendulum);
    Register<BenchRelease>("BenchRelease").Field("atStep", &BenchRelease::atStep);
    Register<BenchDriver>("BenchDriver");
}

// ---- the synthetic level as a scene file ---------------------------------------------------------------

Json Vec(float x, float y, float z) {
    return Json::array({x, y, z});
}

Json Box(std::string name, Json position, Json size, Json rotation = Vec(0, 0, 0), bool trigger = false) {
    return {{"name", std::move(name)},
            {"transform", {{"position", std::move(position)}, {"rotation", std::move(rotation)}}},
            {"components",
             {{{"type", "BoxCollider"}, {"fields", {{"size", std::move(size)}, {"isTrigger", trigger}}}}}}};
}

Json Body(Json object, Json fields) {
    object["components"].push_back({{"type", "Rigidbody"}, {"fields", std::move(fields)}});
    return object;
}

// One prop of a group: mostly boxes, some spheres and capsules, of a few sizes.
Json Prop(int n, float x) {
    Json o = {{"name", "Prop" + std::to_string(n)}, {"transform", {{"position", Vec(x, 0.6f, 0)}}}};
    float s = 0.5f + static_cast<float>(n % 4) * 0.25f;
    if (n % 5 == 3)
        o["components"] = {{{"type", "SphereCollider"}, {"fields", {{"radius", s * 0.5f}}}}};
    else if (n % 5 == 4)
        o["components"] = {
            {{"type", "CapsuleCollider"}, {"fields", {{"radius", s * 0.3f}, {"height", s * 2}}}}};
    else
        o["components"] = {{{"type", "BoxCollider"}, {"fields", {{"size", Vec(s, s * 1.5f, s)}}}}};
    return o;
}

// Props/Section k/Group j/Prop m: each collider has three ancestors, turned, moved and scaled.
Json Props(int sections, int groups, int props) {
    Json sectionList = Json::array();
    for (int k = 0; k < sections; ++k) {
        Json groupList = Json::array();
        for (int j = 0; j < groups; ++j) {
            Json propList = Json::array();
            for (int m = 0; m < props; ++m)
                propList.push_back(Prop(m, static_cast<float>(m) * 2.0f - static_cast<float>(props)));
            groupList.push_back({{"name", "Group" + std::to_string(j)},
                                 {"transform",
                                  {{"position", Vec(0, 0, 150.0f + static_cast<float>(j) * 4)},
                                   {"scale", Vec(1.1f, 1, 1.1f)}}},
                                 {"children", std::move(propList)}});
        }
        sectionList.push_back(
            {{"name", "Section" + std::to_string(k)},
             {"transform", {{"rotation", Vec(0, static_cast<float>(k) * 360.0f / sections, 0)}}},
             {"children", std::move(groupList)}});
    }
    return {{"name", "Props"}, {"children", std::move(sectionList)}};
}

// The synthetic level with `groups` groups of ten props in each of 30 sections (0: no props).
Json PropsLevel(int groups) {
    Json objects = Json::array();
    objects.push_back({{"name", "Ground"},
                       {"components",
                        {{{"type", "MeshCollider"}},
                         {{"type", "BenchTerrain"}, {"fields", {{"cells", 100}, {"cell", 4}}}}}}});
    objects.push_back(Box("Ramp", Vec(0, 0.5f, 20), Vec(6, 0.4f, 10), Vec(-14.3f, 0, 0)));
    objects.push_back(Box("WallFloor", Vec(15, 0, 0), Vec(14, 0.4f, 4)));
    Json bricks = Json::array();
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col)
            bricks.push_back(Body(
                Box("Brick", Vec(static_cast<float>(col) - 4.5f, 0.25f + static_cast<float>(row) * 0.5f, 0),
                    Vec(1, 0.5f, 0.5f)),
                {{"mass", 20}, {"isKinematic", true}, {"angularDrag", 0}, {"maxAngularVelocity", 0}}));
    objects.push_back({{"name", "Wall"},
                       {"transform", {{"position", Vec(15, 0.2f, 0)}}},
                       {"components", {{{"type", "BenchRelease"}, {"fields", {{"atStep", 1000}}}}}},
                       {"children", std::move(bricks)}});
    for (int i = 0; i < 10; ++i)
        objects.push_back(
            Box("Ring", Vec(-20.0f + static_cast<float>(i) * 4, 3, 40), Vec(3, 3, 0.3f), Vec(0, 0, 0), true));
    for (int i = 0; i < 8; ++i) {
        bool pendulum = i >= 5;
        Json origin = pendulum ? Vec(30, 2.5f, -10.0f + static_cast<float>(i - 5) * 10)
                               : Vec(-30, 1.0f + static_cast<float>(i), -20.0f + static_cast<float>(i) * 8);
        Json mover = Body(
            Box(pendulum ? "Pendulum" : "Platform", origin, pendulum ? Vec(0.6f, 4, 0.6f) : Vec(4, 0.5f, 4)),
            {{"isKinematic", true}});
        mover["components"].push_back(
            {{"type", "BenchMover"},
             {"fields",
              {{"origin", origin},
               {"height", 4},
               {"phase", pendulum ? static_cast<float>(i - 5) * 2.1f : static_cast<float>(i) * 1.3f},
               {"pendulum", pendulum}}}});
        objects.push_back(std::move(mover));
    }
    for (int i = 0; i < 3; ++i)
        objects.push_back(
            {{"name", "Sphere"},
             {"transform", {{"position", Vec(-80.0f + static_cast<float>(i) * 10, 1.01f, -150)}}},
             {"components",
              {{{"type", "SphereCollider"}, {"fields", {{"radius", 1}}}},
               {{"type", "Rigidbody"},
                {"fields",
                 {{"mass", 50},
                  {"velocity", Vec(0, 0, 2)},
                  {"angularDrag", 0},
                  {"maxAngularVelocity", 0}}}}}}});
    Json wheels = Json::array();
    const float wx[] = {-0.8f, 0.8f, -0.8f, 0.8f}, wz[] = {1.3f, 1.3f, -1.3f, -1.3f};
    for (int i = 0; i < 4; ++i)
        wheels.push_back(
            {{"name", "Wheel" + std::to_string(i)},
             {"transform", {{"position", Vec(wx[i], 0, wz[i])}}},
             {"components",
              {{{"type", "WheelCollider"}, {"fields", {{"radius", 0.35f}, {"suspensionDistance", 0.3f}}}}}}});
    objects.push_back({{"name", "Car"},
                       {"transform", {{"position", Vec(0, 1.2f, -30)}}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"fields", {{"size", Vec(1.6f, 0.5f, 3.6f)}}}},
                         {{"type", "Rigidbody"}, {"fields", {{"mass", 1000}, {"drag", 0.3f}}}},
                         {{"type", "BenchDriver"}}}},
                       {"children", std::move(wheels)}});
    if (groups > 0) objects.push_back(Props(30, groups, 10));
    return {{"format", 1}, {"objects", std::move(objects)}};
}

// A scratch assets folder holding the generated levels, removed at exit: 0, 3,000 and 30,000 props.
struct GeneratedAssets {
    std::filesystem::path dir;
    GeneratedAssets() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("sdbench-physics-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "build.json")
            << R"({"format": 1, "scenes": ["Splash", "Menu", "FinalScene", "Props0", "Props3000", "Props30000"]})";
        for (int groups : {0, 10, 100})
            std::ofstream(dir / "scenes" / ("Props" + std::to_string(groups * 300) + ".json"))
                << PropsLevel(groups).dump();
    }
    ~GeneratedAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

std::filesystem::path PropsAssets() {
    static GeneratedAssets assets;
    return assets.dir;
}

// ---- the run -------------------------------------------------------------------------------------------

using bench::Clock;

struct SceneCase {
    std::function<std::filesystem::path()> assets;
    std::string scene;
    int level = 0;  // a level of the game's FinalScene: the game's services, the HUD starts it
    // The engine ÷ raw goals (see Judge), or none (null).
    const bench::Target* ratioGoal = &bench::kGate;
    int steps = 3000;
    int settleFrames = 2;  // frames run before measuring: the load's first syncs
    // Another scene of the same assets whose step this one's is held against (the same level without its
    // props), run alone just before and just after this case's runs.
    std::string baseline = {};
};

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

std::filesystem::path ProjectAssets() {
    return std::filesystem::path(SD_ASSETS_DIR);
}

// A data folder for a game run, removed with it.
struct DataDir {
    std::filesystem::path dir;
    DataDir() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("sdbench-physics-data-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Loads the case's scene with the marks around the physics world's step; for a level, the game's way:
// its services, the level number, the HUD's start a second after its first frame, the vehicle driven.
// Returns what drives: the level's vehicle, or the synthetic level's car.
Object* Prepare(Engine& engine, const SceneCase& c, bench::StepMark& before, bench::StepMark& after,
                const DataDir& data, std::string& error) {
    engine.AddSystem(&before);
    if (c.level > 0) {
        app::Options o;
        o.headless = true;
        o.assetsDir = c.assets();
        o.dataDir = data.dir;
        app::InstallServices(engine, o);
    } else {
        SceneManager::Install(engine, c.assets());
        PhysicsWorld::Install(engine).SetSubSteps(kSubSteps);
    }
    engine.AddSystem(&after);
    if (c.level > 0) Levelselection::Currentlevel = c.level;
    if (!engine.Get<SceneManager>()->LoadSceneNow(c.scene)) {
        error = "the scene " + c.scene + " does not load";
        return nullptr;
    }
    Object* driven = nullptr;
    if (c.level > 0) {
        PlayercontrolUI::_CheckVehilceref.reset();
        for (int i = 0; i < 600 && !PlayercontrolUI::_CheckVehilceref; ++i)
            engine.Frame(1.0f / 60);
        if (!PlayercontrolUI::_CheckVehilceref) {
            error = "level " + std::to_string(c.level) + " started no vehicle";
            return nullptr;
        }
        driven = &PlayercontrolUI::_CheckVehilceref->object();
        engine.input().SetAxis("Vertical", 1);
    } else if (!(driven = engine.Find("Car"))) {
        error = "the scene " + c.scene + " has no car";
        return nullptr;
    }
    engine.RunFrames(c.settleFrames, kStep);
    return driven;
}

// What a case measured and whether it did its work: both sides stepped the same whole scene, and its
// vehicle drove.
struct Outcome {
    std::string label;
    double meanRatio, p99Ratio;  // the physics step, engine ÷ raw
    double metres, leastMetres;
    bool twinWhole;  // the twin held every object and drove the vehicle on Bullet's wheels
    std::string twin;
};
std::vector<Outcome> levels;  // FinalScene's, judged together once they have run

// The goals of one case or of the worst of several: engine ÷ raw within 1.15 at the mean and 1.25 at
// p99 (the engine's sync cost once made these 2.3 to 2.8; since a step walks only what may move, the
// props cases run below 1 at the mean and the levels' worst is about 1.08 and 1.1). `goal` null: no ratio
// goals.
void Judge(const std::vector<Outcome>& cases, const std::string& name, const bench::Target* goal) {
    if (cases.empty()) return;
    const Outcome *worstMean = &cases[0], *worstP99 = &cases[0], *leastDriven = &cases[0];
    std::string broken;
    for (const Outcome& o : cases) {
        if (o.meanRatio > worstMean->meanRatio) worstMean = &o;
        if (o.p99Ratio > worstP99->p99Ratio) worstP99 = &o;
        if (o.metres / o.leastMetres < leastDriven->metres / leastDriven->leastMetres) leastDriven = &o;
        if (!o.twinWhole) broken += (broken.empty() ? "" : ", ") + o.label + " (" + o.twin + ")";
    }
    const bool one = cases.size() == 1;
    bench::Check(name + ": the twin held the whole scene and drove its vehicle", broken.empty(),
                 broken.empty() ? (one ? cases[0].twin : std::to_string(cases.size()) + " levels") : broken);
    bench::CheckAtLeast(
        name + (one ? "" : ", the least (" + leastDriven->label + ")") + ": the vehicle drove",
        leastDriven->metres, leastDriven->leastMetres, "m");
    if (!goal) return;
    const std::string mean =
        name + (one ? "" : ", the worst (" + worstMean->label + ")") + ": physics step engine / raw, mean";
    const std::string p99 =
        name + (one ? "" : ", the worst (" + worstP99->label + ")") + ": physics step engine / raw, p99";
    bench::AtMost(mean, worstMean->meanRatio, 1.15);
    bench::AtMost(p99, worstP99->p99Ratio, 1.25);
}

// One run of a case: `steps` frames of the engine, and with `withTwin` raw Bullet's step after each.
struct Pass {
    std::vector<double> frame, step, raw;
    bench::Odometer odometer;
    std::size_t objects = 0, twinObjects = 0, twinVehicles = 0;
    std::string error;
};

Pass RunPass(const SceneCase& c, int steps, bool withTwin) {
    Pass pass;
    DataDir data;
    Engine engine(EngineConfig{.seed = 1, .logToStderr = false});
    bench::StepMark before, after;
    Object* driven = Prepare(engine, c, before, after, data, pass.error);
    if (!driven) return pass;
    Ref<Object> vehicle = driven;
    PhysicsWorld& physics = *engine.Get<PhysicsWorld>();
    std::unique_ptr<bench::Twin> twin;
    if (withTwin) {
        twin = std::make_unique<bench::Twin>(physics.bullet(), physics.subSteps());
        twin->Follow(engine, physics);
    }
    pass.frame.reserve(static_cast<std::size_t>(steps));
    pass.step.reserve(static_cast<std::size_t>(steps));
    pass.raw.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        auto t0 = Clock::now();
        engine.Frame(kStep);
        auto t1 = Clock::now();
        pass.frame.push_back(Micros(t0, t1));
        pass.step.push_back(Micros(before.at, after.at));
        if (twin) {
            twin->Follow(engine, physics);
            auto t2 = Clock::now();
            twin->Step();
            pass.raw.push_back(Micros(t2, Clock::now()));
            pass.twinObjects = std::max(pass.twinObjects, twin->objectCount());
            pass.twinVehicles = std::max(pass.twinVehicles, twin->vehicleCount());
        }
        if (Object* v = vehicle.get())
            pass.odometer.At(v->transform().position().x, v->transform().position().z);
        pass.objects =
            std::max(pass.objects, static_cast<std::size_t>(physics.bullet().getNumCollisionObjects()));
    }
    twin.reset();
    engine.DestroySceneObjects();
    return pass;
}

void BM_PhysicsScene(benchmark::State& state, SceneCase c) {
    RegisterBenchComponents();
    if (c.level > 0) app::RegisterComponentTypes();
    const int steps = bench::Scaled(c.steps, 250);
    for (auto _ : state) {
        // Two runs of each, in the order alone, beside, beside, alone, so that a change in the machine's
        // other load falls on both sides; each side's figure is its quicker run.
        // With a baseline, it runs alone before and after them, the nearest in time a comparison can be.
        SceneCase base = c;
        base.scene = c.baseline;
        Pass runs[4], baseRuns[2];
        for (int r = -1; r < 5; ++r) {
            const bool baseline = r < 0 || r > 3;
            if (baseline && c.baseline.empty()) continue;
            Pass& run = baseline ? baseRuns[r < 0 ? 0 : 1] : runs[r];
            run = baseline ? RunPass(base, steps, false) : RunPass(c, steps, r == 1 || r == 2);
            if (!run.error.empty()) {
                state.SkipWithError(run.error.c_str());
                return;
            }
        }
        auto mean = [](const std::vector<double>& v) { return bench::Summarise(v).mean; };
        const Pass& alone = mean(runs[0].step) <= mean(runs[3].step) ? runs[0] : runs[3];
        const Pass& twinned = mean(runs[1].raw) <= mean(runs[2].raw) ? runs[1] : runs[2];
        const std::string label = c.level > 0 ? "level " + std::to_string(c.level) : c.scene;
        std::string name = (c.level > 0 ? c.scene + " level " + std::to_string(c.level) : c.scene) + ", " +
                           std::to_string(steps) + " steps";
        bench::Stats rawStats = bench::Summarise(twinned.raw), stepStats = bench::Summarise(alone.step);
        bench::Report(state, (name + ": the whole frame (the engine alone, raw Bullet beside it)").c_str(),
                      bench::Summarise(alone.frame), rawStats, kStep);
        std::printf("  physics step alone: mean %.1f us  p99 %.1f us;  engine / raw: mean %.3f  p99 %.3f\n",
                    stepStats.mean, stepStats.p99, stepStats.mean / rawStats.mean,
                    stepStats.p99 / rawStats.p99);
        std::printf(
            "  the vehicle drove %.0f m (beside raw Bullet %.0f m); %zu Bullet objects, the twin %zu "
            "with %zu vehicles\n",
            alone.odometer.metres, twinned.odometer.metres, alone.objects, twinned.twinObjects,
            twinned.twinVehicles);
        state.counters["step_ratio_mean"] = stepStats.mean / rawStats.mean;
        state.counters["step_ratio_p99"] = stepStats.p99 / rawStats.p99;
        state.counters["bodies"] = static_cast<double>(alone.objects);
        if (!c.baseline.empty()) {
            const double without = std::min(mean(baseRuns[0].step), mean(baseRuns[1].step));
            std::printf("  %s alone, just before and after: mean %.1f us; this step / that one %.3f\n",
                        c.baseline.c_str(), without, stepStats.mean / without);
            bench::AtMost(c.scene + ": step / the step of " + c.baseline, stepStats.mean / without, 1.2);
        }
        // Both runs are the same seeded run: each vehicle must have driven, the same way.
        bool same = true;
        for (const Pass& p : runs)
            same = same && p.objects == runs[0].objects &&
                   std::fabs(p.odometer.metres - runs[0].odometer.metres) < 1.0;
        const Outcome outcome{label,
                              stepStats.mean / rawStats.mean,
                              stepStats.p99 / rawStats.p99,
                              std::min(alone.odometer.metres, twinned.odometer.metres),
                              1.0 * steps * kStep,
                              same && twinned.twinObjects == twinned.objects && twinned.twinVehicles >= 1,
                              std::to_string(twinned.twinObjects) + " of " + std::to_string(twinned.objects) +
                                  ", " + std::to_string(twinned.twinVehicles) + " vehicle" +
                                  (same ? "" : "; the run beside raw Bullet went another way")};
        if (c.level > 0)
            levels.push_back(outcome);
        else
            Judge({outcome}, label, c.ratioGoal);
    }
}

// The levels of FinalScene, together. (The props' cost, the step with 30,000 static props against the same
// level's without them, is about 1.0: the fixed tree of the broadphase is tidied as it changes, and
// contacts are solved in the objects' order, so the far props change neither the cost nor the course of
// the brick wall's fall.)
const bool kAfterTheCases = [] {
    bench::Goals::Get().AfterRun(
        [] { Judge(levels, "FinalScene, " + std::to_string(levels.size()) + " levels", &bench::kGate); });
    return true;
}();

// Without props: the measure of what the props cost (its own ratio is no goal).
BENCHMARK_CAPTURE(BM_PhysicsScene, props0, SceneCase{PropsAssets, "Props0", 0, nullptr})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PhysicsScene, props3000_nested3, SceneCase{PropsAssets, "Props3000"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Not in a smoke run: it takes seconds to build, and the props of 3,000 go the same way.
const bool kProps30000 = [] {
    if (!bench::Smoke())
        benchmark::RegisterBenchmark(
            "BM_PhysicsScene/props30000_nested3", BM_PhysicsScene,
            SceneCase{PropsAssets, "Props30000", 0, &bench::kGate, 3000, 2, "Props0"})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// Every level of FinalScene (in a smoke run the first and the last).
const bool kLevels = [] {
    for (int level = 1; level <= 15; ++level) {
        if (bench::Smoke() && level != 1 && level != 15) continue;
        benchmark::RegisterBenchmark(("BM_PhysicsScene/final_scene_level" + std::to_string(level)).c_str(),
                                     BM_PhysicsScene, SceneCase{ProjectAssets, "FinalScene", level})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

SD_BENCH_MAIN()
