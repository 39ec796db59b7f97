// Replays: what recording costs a level frame, and how fast a recorded run plays again headless.
//   - Recording: level 1 driven to its finish by keys (every level run records). The recording's own work
//     of a frame (the tape taking in the frame, the vehicle's pose after a step) is timed apart on the same
//     state, against the mean level-1 frame in play. Goal: at most 1 %. The run ends once, in the frame that
//     leaves the level, which hands the file's writing (an atomic replace, fsyncs and all) to a worker
//     thread: that end, against a frame at 60 frames a second. Goal: at most 1 % of it. The write itself,
//     off the main thread, is shown beside.
//   - Replay speed: the autopilot plays level 1 from the menu on (its keys driver, whose keys are taped, and
//     its route driver), and the keys driver's run is played again as WATCH REPLAY plays it, headless; each
//     as game seconds in play over the wall seconds of those frames, the best of a few rounds. Goal: the
//     replay at least as fast as either autoplay (ratio ≥ 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/StateHash.h"
#include "bench/BenchGame.h"
#include "bench/BenchGoals.h"
#include "engine/platform/Preferences.h"
#include "game/level/UIcontrols.h"
#include "game/player/PlayercontrolUI.h"
#include "game/replay/Inputtape.h"
#include "game/replay/Replays.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct Speed {
    double gameSeconds = 0, wallSeconds = 0;
    double x() const { return wallSeconds > 0 ? gameSeconds / wallSeconds : 0; }
};

// Level 1 by keys to the finish and three seconds of its result: the frames in play timed. The run is
// recorded meanwhile and ends (and is kept) as the menu loads.
struct Drive {
    Speed play;
    double leaveMs = 0;  // the menu's load, the run's end and keeping it included
    double endMs = 0;    // the run's end and keeping it: what the frame that leaves pays for the recording
    int frames = 0;
    bool finished = false;
    std::optional<Replay> run;
};
Drive DriveLevel1(bench::HeadlessGame& game) {
    Drive d;
    eng::Engine& engine = game.engine;
    engine.Get<eng::Preferences>()->SetInt("Help", 1);
    if (!game.StartLevel(1)) return d;
    Inputtape::Of(engine).KeyDown("Up");
    for (int i = 0; i < 60 * 60 && bench::HeadlessGame::InPlay(); ++i) {
        const auto t0 = Clock::now();
        engine.Frame(kFrame);
        d.play.wallSeconds += Seconds(t0, Clock::now());
        d.play.gameSeconds += kFrame;
        ++d.frames;
    }
    Inputtape::Of(engine).KeyUp("Up");
    engine.RunFor(3, kFrame);
    d.finished = UIcontrols::Obj && UIcontrols::Obj->Finishreached;
    const auto t0 = Clock::now();
    Replays::Of(engine).EndRecording();  // what leaving the scene does first
    const auto t1 = Clock::now();
    game.scenes->LoadSceneNow("Menu");
    d.endMs = Seconds(t0, t1) * 1000;
    d.leaveMs = Seconds(t0, Clock::now()) * 1000;
    if (const Replay* r = Replays::Of(engine).lastRun()) d.run = *r;
    return d;
}

void BM_Recording(benchmark::State& state) {
    for (auto _ : state) {
        app::ClassWideState::Capture().Restore();
        bench::HeadlessGame game("replay-record");
        eng::Engine& engine = game.engine;
        Drive d = DriveLevel1(game);
        bench::Check("level 1 driven to its finish by keys", d.finished && d.run.has_value());
        if (!d.run) continue;
        const double frameMs = d.play.wallSeconds * 1000 / std::max(1, d.frames);

        // The recording's work of a frame, on a recording of its own in a level in play.
        game.StartLevel(1);
        Inputtape& tape = Inputtape::Of(engine);
        Replays& replays = Replays::Of(engine);
        const int n = bench::Scaled(200000, 2000);
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) {
            tape.BeginFrame();
            replays.PhysicsStep(eng::Time::kFixedDeltaTime);
        }
        const double perFrameMs = Seconds(t0, Clock::now()) * 1000 / n;
        // Writing the run (on the worker thread that keeps it), for the figure.
        const int rounds = bench::Scaled(20, 2);
        const auto t1 = Clock::now();
        std::string error;
        bool kept = true;
        for (int i = 0; i < rounds; ++i)
            kept = kept && replays.store() && replays.store()->Keep(*d.run, error);
        const double keepMs = Seconds(t1, Clock::now()) * 1000 / rounds;
        bench::Check("the run was kept", kept, error);
        const double share = perFrameMs / frameMs * 100;
        const double keepShare = d.endMs / (1000.0 / 60) * 100;
        state.counters["frame_us"] = frameMs * 1000;
        state.counters["record_us"] = perFrameMs * 1000;
        state.counters["keep_ms"] = keepMs;
        state.counters["leave_ms"] = d.leaveMs;
        state.counters["end_ms"] = d.endMs;
        bench::CheckAtLeast("frames of level 1 in play", d.frames, 300);
        bench::AtMost("recording ÷ a level-1 frame in play", share, 1, "%");
        bench::AtMost("the end of a run ÷ a frame at 60 Hz", keepShare, 1, "%");
    }
}

// The autopilot through level 1 from the menu, its frames in play timed; the run it recorded, if asked.
Speed Autoplay(bool keysDriver, std::optional<Replay>* recorded = nullptr) {
    app::ClassWideState::Capture().Restore();
    bench::HeadlessGame game("replay-autoplay");
    eng::Engine& engine = game.engine;
    Speed s;
    if (!game.scenes->LoadSceneNow("Menu")) return s;
    app::AutoplaySettings settings;
    settings.levels = {1};
    settings.vehicle = "Car1";
    settings.keysDriver = keysDriver;
    std::ostringstream out, err;
    app::AutoplayRunner runner(engine, settings, out, err);
    while (runner.BeforeFrame() == app::AutoplayRunner::State::Running) {
        const bool inPlay = game.scenes->activeSceneName() == "FinalScene" && bench::HeadlessGame::InPlay();
        const auto t0 = Clock::now();
        engine.Frame(kFrame);
        if (inPlay) {
            s.wallSeconds += Seconds(t0, Clock::now());
            s.gameSeconds += kFrame;
        }
    }
    if (runner.exitCode() != 0) s = {};
    if (recorded) {
        Replays::Of(engine).EndRecording();  // the runner stops on the result screen, still recording
        if (const Replay* r = Replays::Of(engine).lastRun()) *recorded = *r;
    }
    return s;
}

// The run played again as WATCH REPLAY plays it, headless: its frames in play timed. `ended`: it played
// to its last frame and, like the run, crossed the finish line.
Speed Replayed(const Replay& run, bool& ended) {
    app::ClassWideState::Capture().Restore();
    bench::HeadlessGame game("replay-play");
    eng::Engine& engine = game.engine;
    Speed s;
    Replays& replays = Replays::Of(engine);
    Inputtape& tape = Inputtape::Of(engine);
    bool finish = false;
    replays.Watch(run, Replays::Backto::Menu);
    for (int i = 0; i < 60 * 120 && (replays.watchPending() || replays.playing()); ++i) {
        const bool inPlay = replays.playing() && bench::HeadlessGame::InPlay();
        const float seconds = tape.NextFrameSeconds(kFrame);
        const auto t0 = Clock::now();
        engine.Frame(seconds);
        if (inPlay) {
            s.wallSeconds += Seconds(t0, Clock::now());
            s.gameSeconds += seconds;
        }
        finish = finish || (replays.playing() && UIcontrols::Obj && UIcontrols::Obj->Finishreached);
    }
    ended = !replays.playing() && tape.finished() && finish;
    return s;
}

void BM_ReplaySpeed(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<Replay> run;
        Autoplay(true, &run);
        bench::Check("the keys driver's run of level 1, recorded", run && run->finished());
        if (!run) continue;
        double bestKeys = 0, bestRoute = 0, bestReplay = 0;
        bool ended = true;
        for (int round = 0; round < bench::Scaled(5, 1); ++round) {
            bestKeys = std::max(bestKeys, Autoplay(true).x());
            bestRoute = std::max(bestRoute, Autoplay(false).x());
            bool e = false;
            bestReplay = std::max(bestReplay, Replayed(*run, e).x());
            ended = ended && e;
        }
        state.counters["keys_x"] = bestKeys;
        state.counters["route_x"] = bestRoute;
        state.counters["replay_x"] = bestReplay;
        bench::Check("the autopilot finished level 1, both drivers", bestKeys > 0 && bestRoute > 0);
        bench::Check("the replay played to its end, over the finish line", ended && bestReplay > 0);
        bench::CheckAtLeast("replay in play, x real time", bestReplay, 1);
        bench::AtLeast("replay ÷ the keys driver's autoplay of the same run, x real time",
                       bestReplay / bestKeys, 1);
        bench::AtLeast("replay ÷ the route driver's autoplay, x real time", bestReplay / bestRoute, 1);
    }
}

BENCHMARK(BM_Recording)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ReplaySpeed)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

SD_BENCH_MAIN()
