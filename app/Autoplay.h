#pragma once
// --autoplay: plays levels the way a player reaches them (the main menu, the garage to choose the vehicle,
// the level selection to choose the level) and lets the game's autopilot drive each one to its result.
// One line a level on `out` (finished or failed, the time, stars, respawns, health left), progress lines
// while it drives, and pictures every few seconds and of each result screen when a folder is given:
//
//   AutoplayRunner runner(engine, settings, std::cout);
//   while (runner.BeforeFrame() == AutoplayRunner::State::Running) {
//       engine.Frame(1.0f / 60.0f);
//       runner.AfterFrame();
//   }
//
// What goes on in a level it reads from the game's AutopilotReport, which it puts into the engine (that
// switches the autopilot on); the menus it works through their buttons, as a player does, reading the
// garage page's vehicle list and the vehicle on show to find its way there.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

struct AutopilotReport;
class Upgradepage;

namespace app {

// Where an autopilot run keeps its data: the folder `named` by --data-dir, used as the player left it, or
// else a folder made for this run alone (`own`, removed after the run). The player's default folder is
// never chosen: when no folder can be made, the run must not start (false, `error` says why).
struct AutoplayFolder {
    std::filesystem::path path;
    bool own = false;
};
bool ChooseAutoplayFolder(const std::filesystem::path& named, AutoplayFolder& out, std::string& error);

struct AutoplaySettings {
    std::vector<int> levels;  // level numbers, in the order to play them
    std::string vehicle = "Car1";
    // The run's data folder is its own: every level and vehicle is opened first, as for a player who
    // knows the game. Otherwise (a folder named by --data-dir) nothing is opened or lowered: only levels
    // and a vehicle the stored progress has open are played.
    bool ownDataFolder = true;
    bool keysDriver = false;         // the autopilot drives by keys alone, with a person's limits
    std::filesystem::path shotsDir;  // empty: no pictures
    double shotSeconds = 5;          // of play between two pictures
    double levelTimeoutSeconds = 420;
    // Above zero: the levels are played over and over, lap after lap, until this much real time has
    // passed (the lap under way is finished first). A line after every lap tells its number.
    double repeatSeconds = 0;
};

// How one level went.
struct LevelOutcome {
    int level = 0;
    std::string name;
    bool finished = false;
    std::string why;  // when not finished
    double playSeconds = 0;
    int stars = 0, starsThere = 0;
    int respawns = 0;               // R pressed by the autopilot
    int recoveries = 0;             // the level putting the vehicle back by itself
    int looks = 0, keypresses = 0;  // the keys driver's
    double health = -1;             // 0 … 1; negative: the vehicle keeps no health (a motorbike)
    double realSeconds = 0;
};
// The line printed for it: "level 3 "Bend It" Car1: finished in 41.2 s, 3/3 stars, 0 respawns, 88% health".
// Respawns count the level's own recoveries too ("2 respawns (1 by the level)").
std::string OutcomeLine(const LevelOutcome& o, const std::string& vehicle);
// The table of a run, one row a level (finished, time, respawns), for notes:
//   | level | Car1 | time | respawns |
std::string OutcomeTable(const std::vector<LevelOutcome>& outcomes, const std::string& vehicle, bool keys);

class AutoplayRunner {
  public:
    enum class State { Running, Passed, Failed };

    AutoplayRunner(eng::Engine& engine, AutoplaySettings settings, std::ostream& out, std::ostream& err);

    State BeforeFrame();
    void AfterFrame() {}
    // The run ends early (the window closed, the game quit): what is left counts as not finished.
    void Stop(const std::string& why);
    // 0 only when every level was finished and every picture asked for was written.
    int exitCode() const { return state_ == State::Passed && failedShots_ == 0 ? 0 : 1; }
    const std::vector<LevelOutcome>& outcomes() const { return outcomes_; }

  private:
    // One thing to do or wait for, checked before every frame until it says it is done.
    struct Step {
        std::function<bool()> done;
        double timeoutSeconds;
        std::string what;  // for the message when it takes too long
        std::uint64_t id = 0;
    };
    void Then(std::function<bool()> done, double timeoutSeconds, std::string what);
    void Wait(double seconds);
    void DeclineOffers();
    void Menu();
    void Garage();
    void Selection();
    bool Drive();
    void EndLevel(bool finished, const std::string& why);
    void Fail(const std::string& why);
    bool Prepare();
    bool LockedHere(const std::string& what, bool locked, const std::string& stored);

    // The menus, through names; the level, through the autopilot's report.
    bool Active(const std::string& path) const;
    bool Press(const std::string& path, std::string* error = nullptr);
    bool Press(eng::Object* button);
    const Upgradepage* Garagepage() const;
    const AutopilotReport& Report() const;
    std::string SceneName() const;
    void Shot(const std::string& name);

    eng::Engine& engine_;
    AutoplaySettings settings_;
    std::ostream& out_;
    std::ostream& err_;
    State state_ = State::Running;
    std::vector<LevelOutcome> outcomes_;
    std::size_t current_ = 0;  // index into settings_.levels
    std::deque<Step> steps_;
    std::uint64_t nextId_ = 0;
    double deadline_ = 0;
    double waitUntil_ = 0;
    double levelStartTime_ = 0, nextShot_ = 0;
    int nextQuarter_ = 1;
    std::chrono::steady_clock::time_point levelStartWall_, runStartWall_;
    int laps_ = 0;
    bool prepared_ = false;
    AutopilotReport* report_ = nullptr;  // the engine's, from the first frame on
    int failedShots_ = 0;
    // What the pictures cost the run's own thread: how many, all together and the dearest, in seconds.
    int shots_ = 0;
    double shotSeconds_ = 0, longestShot_ = 0;
};

}  // namespace app
