#pragma once
// The replays of a run of the game: every visit of the gameplay scene is recorded (the input tape, where
// it began, the vehicle's poses) and kept in the data folder when it ends; a recorded run can be watched
// again (WATCH REPLAY, the level selection's best run, `--replay FILE`); and the best run of the level is
// raced as a ghost. The gameplay scene's Replaydirector, its first object, calls in as the scene loads and
// goes; the rest runs in the frame loop:
//   BeginFrame   the first frame of a recording takes the level, the vehicle and what crosses scenes
//   PhysicsStep  the vehicle's pose after each step, the time of play, the ghost's clock
//   LateUpdate/Update   the two frames that load the gameplay scene for a replay on the recorded step phase
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "game/replay/Replayfile.h"
#include "game/replay/Replaystore.h"

class Replaydirector;
class Ghostcar;

class Replays : public eng::System {
  public:
    // Where a replay ends up when it is over: the result screen it shows, the menu, or (--replay) the end of
    // the program.
    enum class Backto { Resultscreen, Menu, Quit };
    // The setting that draws ghosts (1, the default) or not (0).
    static constexpr const char* kGhostsKey = "Ghosts";
    // After the menu was reached from a replay of the level selection: the level whose best run it was.
    static int Backtolevel;

    explicit Replays(eng::Engine& engine);
    ~Replays() override;
    static Replays& Of(eng::Engine& engine);

    // ---- the gameplay scene's director
    void SceneStarted(Replaydirector& director);
    void SceneEnded(Replaydirector& director);

    // ---- recording
    bool recording() const { return recording_; }
    // Ends the run being recorded now and keeps it; the run stays at hand for WATCH REPLAY.
    void EndRecording();
    // The run recorded last (ended), or null.
    const Replay* lastRun() const { return lastRun_.get(); }
    const Replay& current() const { return run_; }
    // Physics steps of play so far (from the vehicle's spawn on) in the scene being recorded or played.
    long long stepsOfPlay() const { return steps_; }

    // ---- playing
    // Plays `run` from the next load of the gameplay scene, which it starts in two frames (the first puts
    // the physics clock on the step phase the run began at).
    void Watch(Replay run, Backto back);
    bool playing() const { return playing_; }
    bool watchPending() const { return stage_ != Stage::None; }
    const Replay* played() const { return playing_ || played_ ? &*played_ : nullptr; }
    Backto backto() const { return back_; }
    // While a replay plays: 1 normal speed, more for fast-forward.
    void SetSpeed(int framesPerShown);
    int speed() const;
    // Runs the rest of the replay as fast as it goes, then ends it (BACK).
    void Skip();
    bool skipping() const { return skipping_; }
    // Called by the director every frame of a replay: ends it when its last frame has run.
    void Tick();

    // The data folder's replays, once the run last ended is kept (that goes on a worker thread).
    Replaystore* store() {
        WaitForKeeping();
        return store_ ? &*store_ : nullptr;
    }

    // ---- the checks a stored run must pass to be played or raced
    // False with `error` (without the file's name) when the run was recorded by another version of the
    // game, names a level or vehicle that this game does not have, or was recorded on other data for them.
    bool Playable(const Replay& run, std::string& error) const;
    bool SameVersion(const Replay& run, std::string& error) const;
    // The digests of a level's data in the loaded gameplay scene, and of a vehicle's template; 0 when there
    // is no such level or vehicle.
    std::uint64_t LevelDigest(int level) const;
    std::uint64_t VehicleDigest(const std::string& vehicle) const;

    // ---- System
    void BeginFrame() override;
    void PhysicsStep(float stepSeconds) override;
    void Update() override;
    void LateUpdate() override;

  private:
    enum class Stage { None, Align, Load };
    void BeginRecording();
    void TakeStart();
    void BeginPlayback(Replay run);
    void EndPlayback();
    bool RestoreClassWide(const std::string& json, std::string& error);
    bool Sandbox(const std::string& prefs, std::string& error);
    void EndSandbox();
    void SpawnGhost();
    // Keeps a run beside play; what it says is logged when it is done.
    void KeepLater(std::shared_ptr<const Replay> run);
    void WaitForKeeping();
    void LogNotes(std::vector<std::string> notes);
    std::filesystem::path DataFolder() const;

    eng::Engine& engine_;
    std::optional<Replaystore> store_;
    // The worker that keeps runs: one at a time, in order; what it says comes back as notes.
    std::thread keeper_;
    std::mutex keepMutex_;
    std::condition_variable keepWake_, keepDone_;
    std::deque<std::shared_ptr<const Replay>> toKeep_;
    std::vector<std::string> keptNotes_;
    bool keeping_ = false, stopKeeper_ = false;
    void Keeper();
    std::filesystem::path dataFolder_;

    bool recording_ = false, startTaken_ = false, finishSeen_ = false;
    Replay run_;
    std::shared_ptr<const Replay> lastRun_;
    long long steps_ = 0;
    float lastLeveltime_ = 0;
    bool vehicleSeen_ = false;

    Stage stage_ = Stage::None;
    std::optional<Replay> pending_;
    Backto back_ = Backto::Resultscreen;
    bool playing_ = false, skipping_ = false;
    std::optional<Replay> played_;
    std::filesystem::path sandboxFolder_;
    bool ghostTried_ = false;
    eng::Ref<Ghostcar> ghost_;
    std::string ghostRefused_;  // the file whose ghost was refused, said once
};
