#include "app/Autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <system_error>

#include "app/AutomationTargets.h"
#include "app/Cli.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/menus/Upgradepage.h"
#include "game/player/AutopilotReport.h"
#include "game/progress/Cash.h"

namespace app {

namespace {
constexpr double kPageSeconds = 0.7;    // a menu page's slide in or out
constexpr double kResultSeconds = 1.6;  // the result screen's entrance
}  // namespace

std::string OutcomeLine(const LevelOutcome& o, const std::string& vehicle) {
    std::string line = fmt::format("level {} \"{}\" {}: ", o.level, o.name, vehicle);
    line += o.finished ? fmt::format("finished in {:.1f} s", o.playSeconds)
                       : fmt::format("failed after {:.1f} s ({})", o.playSeconds, o.why);
    const int respawns = o.respawns + o.recoveries;
    line +=
        fmt::format(", {}/{} stars, {} respawn{}", o.stars, o.starsThere, respawns, respawns == 1 ? "" : "s");
    if (o.recoveries > 0) line += fmt::format(" ({} by the level)", o.recoveries);
    line += o.health >= 0 ? fmt::format(", {:.0f}% health", o.health * 100) : ", no health to lose";
    if (o.looks > 0) line += fmt::format(", {} looks, {} key presses", o.looks, o.keypresses);
    if (o.realSeconds > 0)
        line += fmt::format(" [{:.2f} s to run, {:.0f}x]", o.realSeconds, o.playSeconds / o.realSeconds);
    return line;
}

bool ChooseAutoplayFolder(const std::filesystem::path& named, AutoplayFolder& out, std::string& error) {
    if (!named.empty()) {
        out = {named, false};
        return true;
    }
    // The autopilot opens every level and vehicle: it plays in a folder of its own, never the player's.
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "no folder of its own can be made (no temporary folder: " + ec.message() +
                "); give one with --data-dir";
        return false;
    }
    std::string pattern = (temp / "stuntdrive-autoplay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "no folder of its own can be made in " + temp.string() + " (" +
                std::generic_category().message(errno) + "); give one with --data-dir";
        return false;
    }
    out = {pattern, true};
    return true;
}

std::string OutcomeTable(const std::vector<LevelOutcome>& outcomes, const std::string& vehicle, bool keys) {
    std::string table = fmt::format("{} driver, {}:\n", keys ? "keys" : "full", vehicle);
    table += "| level | name | finished | time | respawns |\n|---|---|---|---|---|\n";
    for (const LevelOutcome& o : outcomes)
        table += fmt::format("| {} | {} | {} | {:.1f} s | {} |\n", o.level, o.name, o.finished ? "yes" : "no",
                             o.playSeconds, o.respawns + o.recoveries);
    return table;
}

AutoplayRunner::AutoplayRunner(eng::Engine& engine, AutoplaySettings settings, std::ostream& out,
                               std::ostream& err)
    : engine_(engine), settings_(std::move(settings)), out_(out), err_(err) {}

// ---- the game, through names ----------------------------------------------------------------------------

bool AutoplayRunner::Active(const std::string& path) const {
    // Inactive objects are included in the search, and the hierarchy is then checked, so an object
    // under a hidden parent counts as not active.
    const eng::Object* o = engine_.Find(path, true);
    return o && o->activeInHierarchy();
}

bool AutoplayRunner::Press(const std::string& path, std::string* error) {
    if (Press(engine_.Find(path, true))) return true;
    if (error) *error = "\"" + path + "\" cannot be pressed now";
    return false;
}

bool AutoplayRunner::Press(eng::Object* o) {
    auto* button = o && o->activeInHierarchy() ? o->GetComponent<eng::Button>() : nullptr;
    if (!button || !button->IsInteractable()) return false;
    button->Press();
    return true;
}

// The program's core links without the game, so it cannot ask for the garage by its C++ type: it finds
// the page by the name the type is registered under (which only that type and those derived from it
// answer) and reads its fields typed.
const Upgradepage* AutoplayRunner::Garagepage() const {
    const eng::TypeInfo* type = eng::Types().Find("Upgradepage");
    return static_cast<const Upgradepage*>(type ? engine_.FindComponent(*type, true) : nullptr);
}

const AutopilotReport& AutoplayRunner::Report() const {
    return *report_;
}

std::string AutoplayRunner::SceneName() const {
    auto* scenes = engine_.Get<eng::SceneManager>();
    return scenes ? scenes->activeSceneName() : std::string();
}

void AutoplayRunner::Shot(const std::string& name) {
    if (settings_.shotsDir.empty()) return;
    auto* renderer = engine_.Get<eng::Renderer>();
    std::string error;
    const std::filesystem::path file = settings_.shotsDir / (name + ".png");
    // Encoded and written on the renderer's worker while the run goes on; a failure, now or once the
    // writer is through, counts against the run all the same: the pictures were asked for.
    auto failed = [this, file](const std::string& why) {
        ++failedShots_;
        err_ << "autoplay: no picture " << file.string() << ": " << why << "\n";
    };
    const auto began = std::chrono::steady_clock::now();
    const bool asked = renderer && renderer->ScreenshotInBackground(file.string(), &error, failed);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ++shots_;
    shotSeconds_ += took;
    longestShot_ = std::max(longestShot_, took);
    if (!asked) {
        ++failedShots_;
        err_ << "autoplay: no picture " << file.string() << ": " << (error.empty() ? "no renderer" : error)
             << "\n";
    }
}

// ---- the steps ------------------------------------------------------------------------------------------

void AutoplayRunner::Then(std::function<bool()> done, double timeoutSeconds, std::string what) {
    // The deadline belongs to the front step. A step queued behind others gets its own when it
    // reaches the front, so time spent on earlier steps does not count against it.
    if (steps_.empty()) deadline_ = engine_.time().unscaledTimeExact() + timeoutSeconds;
    steps_.push_back({std::move(done), timeoutSeconds, std::move(what), ++nextId_});
}

// Holds back the steps without blocking: BeforeFrame returns early until this time. The front
// step's deadline keeps running meanwhile.
void AutoplayRunner::Wait(double seconds) {
    waitUntil_ = engine_.time().unscaledTimeExact() + seconds;
}

// Clearing the queue stops the loop in BeforeFrame, even when the call comes from inside a running
// step.
void AutoplayRunner::Fail(const std::string& why) {
    err_ << "autoplay: " << why << "\n";
    err_.flush();
    state_ = State::Failed;
    steps_.clear();
}

void AutoplayRunner::Stop(const std::string& why) {
    if (state_ != State::Running) return;
    // Does nothing once the run has ended, so a result already reached is kept.
    if (current_ < settings_.levels.size()) Fail(why + " before every level was played");
}

AutoplayRunner::State AutoplayRunner::BeforeFrame() {
    if (state_ != State::Running) return state_;
    if (!prepared_) {
        prepared_ = true;
        runStartWall_ = std::chrono::steady_clock::now();
        if (!Prepare()) return state_;
        Menu();
    }
    DeclineOffers();
    while (state_ == State::Running && !steps_.empty()) {
        const double now = engine_.time().unscaledTimeExact();
        if (now < waitUntil_) return state_;
        // A step may add steps or clear them all (the run is over): it runs from a copy.
        const Step step = steps_.front();
        if (!step.done()) {
            if (state_ == State::Running && now > deadline_) Fail("gave up waiting for " + step.what);
            return state_;
        }
        if (steps_.empty() || steps_.front().id != step.id) continue;
        steps_.pop_front();
        if (!steps_.empty()) deadline_ = engine_.time().unscaledTimeExact() + steps_.front().timeoutSeconds;
    }
    return state_;
}

bool AutoplayRunner::Prepare() {
    // In a folder of its own: every level and vehicle open and the first level's help already seen, as
    // for a player who knows the game. A folder the player named keeps their progress exactly: nothing is
    // opened, and nothing stored is ever lowered.
    auto* prefs = engine_.Get<eng::Preferences>();
    if (prefs && settings_.ownDataFolder) {
        prefs->SetInt(progress::Levelsunlocked,
                      std::max(prefs->GetInt(progress::Levelsunlocked, 0), progress::TotalLevels));
        prefs->SetString(progress::Vehiclesunlocked, std::string(progress::TotalUpgrades, '1'));
        prefs->SetInt("Help", 1);
    }
    // The report is what switches the game's autopilot on.
    report_ = &engine_.Set(std::make_shared<AutopilotReport>());
    report_->driver = settings_.keysDriver ? Autopilotdriver::Keys : Autopilotdriver::Full;
    return true;
}

// A named data folder plays only what its progress has open.
bool AutoplayRunner::LockedHere(const std::string& what, bool locked, const std::string& stored) {
    if (settings_.ownDataFolder || !locked) return false;
    Fail(what + " is locked in this data folder (" + stored +
         "); with --data-dir the autopilot plays only what the player has opened there (leave it out to "
         "play in a folder of its own)");
    return true;
}

// The partner's consent form may come up at any time: the autopilot is not the one to say yes for the
// player, so it answers no, as a player may.
void AutoplayRunner::DeclineOffers() {
    // The type is looked up by name, and if it is not registered there is nothing to decline.
    const eng::TypeInfo* decline = eng::Types().Find("DeclineButton");
    eng::Component* shown = decline ? engine_.FindComponent(*decline, false) : nullptr;
    if (!shown) return;
    if (auto* button = shown->GetComponent<eng::Button>(); button && button->IsInteractable())
        button->Press();
}

// The menu, from the splash or back from a result: the consent window once, then on to the garage (the
// menu itself opens it when coming back from a level).
void AutoplayRunner::Menu() {
    Then(
        [this] {
            // A first start asks for the player's name before the menu: the autopilot gives its own.
            if (Active("Canvas/EnterPlayerName")) {
                const eng::Object* field = engine_.Find("Canvas/EnterPlayerName/NameInput", true);
                if (auto* input = field ? field->GetComponent<eng::InputField>() : nullptr)
                    input->SetText("Autopilot");
                Press("Canvas/EnterPlayerName/OkButton");
                Wait(0.3);
                return false;
            }
            if (SceneName() != "Menu") return false;
            if (Active("ConsentWindow/Window/LetsGoButton")) {
                Press("ConsentWindow/Window/LetsGoButton");
                Wait(0.3);
                return false;
            }
            if (Active("Canvas/Garage")) return true;
            if (Press("Canvas/MainMenu/PlayButton")) Wait(kPageSeconds);
            return false;
        },
        30, "the menu and its garage");
    Garage();
}

// The garage steps to the vehicle with its arrows, then its PLAY button opens the level selection.
void AutoplayRunner::Garage() {
    Then(
        [this] {
            const Upgradepage* garage = Garagepage();
            if (!garage) return false;
            const std::vector<std::string>& names = garage->Vehiclenames;
            const auto found = std::find(names.begin(), names.end(), settings_.vehicle);
            if (found == names.end()) {
                Fail("the garage has no vehicle \"" + settings_.vehicle + "\"");
                return false;
            }
            const int wanted = static_cast<int>(found - names.begin());
            const auto* prefs = engine_.Get<eng::Preferences>();
            const std::string unlocked = prefs ? prefs->GetString(progress::Vehiclesunlocked) : std::string();
            if (LockedHere("the vehicle " + settings_.vehicle,
                           wanted >= static_cast<int>(unlocked.size()) || unlocked[wanted] != '1',
                           "\"Vehiclesunlocked\" is \"" + unlocked + "\""))
                return false;
            const int at = garage->currentvehicle;
            if (at != wanted) {
                // The garage stops at its ends: step towards the vehicle, never round.
                Press(wanted > at ? "Canvas/Garage/Nextbtn" : "Canvas/Garage/Prevbtn");
                Wait(0.35);
                return false;
            }
            std::string error;
            if (!Press("Canvas/Garage/Playbtn", &error)) {
                Fail("the garage will not start " + settings_.vehicle + ": " + error);
                return false;
            }
            Wait(kPageSeconds);
            return true;
        },
        40, "the garage to show " + settings_.vehicle);
    Selection();
}

// The level's tile on the level selection page starts it; then the gameplay scene loads and the level
// spawns the vehicle.
void AutoplayRunner::Selection() {
    const int level = settings_.levels[current_];
    Then(
        [this, level] {
            if (!Active("Canvas/LevelSelection")) return false;
            const auto* prefs = engine_.Get<eng::Preferences>();
            const int unlocked = prefs ? prefs->GetInt(progress::Levelsunlocked, 1) : 1;
            if (LockedHere("level " + std::to_string(level), level > unlocked,
                           "\"Levelsunlocked\" is " + std::to_string(unlocked)))
                return false;
            std::string error;
            if (!Press(fmt::format("Canvas/LevelSelection/Tiles/Content/Level{}", level), &error)) {
                Fail("the level selection will not start level " + std::to_string(level) + ": " + error);
                return false;
            }
            return true;
        },
        10, "the level selection page");
    Then([this] { return SceneName() == "FinalScene"; }, 30, "the gameplay scene to load");
    Then(
        [this, level] {
            if (!Report().vehicle) return false;
            levelStartTime_ = engine_.time().unscaledTimeExact();
            levelStartWall_ = std::chrono::steady_clock::now();
            nextShot_ = 0;
            nextQuarter_ = 1;
            out_ << fmt::format("level {} \"{}\" with {}: driving\n", level, Report().levelName,
                                settings_.vehicle);
            out_.flush();
            return true;
        },
        30, "the level to start");
    Then([this] { return Drive(); }, settings_.levelTimeoutSeconds + 60, "the level's result");
}

// While the autopilot drives: pictures, progress lines, and the end of the level.
bool AutoplayRunner::Drive() {
    const int level = settings_.levels[current_];
    const AutopilotReport& r = Report();
    const double play = r.Leveltime;
    if (play >= nextShot_) {
        Shot(fmt::format("level{:02d}_{}_{:05.1f}s", level, settings_.vehicle, nextShot_));
        nextShot_ += settings_.shotSeconds;
    }
    if (nextQuarter_ < 4 && r.Progress >= nextQuarter_ * 0.25) {
        out_ << fmt::format("  {:.0f}% of the route after {:.0f} s: {} star(s), {} respawn(s)\n",
                            r.Progress * 100, play, r.CollectedStars, r.Respawns);
        out_.flush();
        ++nextQuarter_;
    }
    if (r.Resultshown) {
        const bool complete = r.Levelcomplete;
        // The result screen animates in before its picture is taken.
        Wait(kResultSeconds);
        Then(
            [this, complete] {
                EndLevel(complete, complete ? "" : "the level failed");
                return true;
            },
            5, "the result screen");
        return true;
    }
    if (r.Giveup) {
        EndLevel(false, r.Giveupreason);
        return true;
    }
    if (engine_.time().unscaledTimeExact() - levelStartTime_ > settings_.levelTimeoutSeconds) {
        EndLevel(false, fmt::format("not done after {:.0f} s", settings_.levelTimeoutSeconds));
        return true;
    }
    return false;
}

void AutoplayRunner::EndLevel(bool finished, const std::string& why) {
    const AutopilotReport& r = Report();
    LevelOutcome o;
    o.level = settings_.levels[current_];
    o.name = r.levelName;
    o.finished = finished;
    o.why = why;
    if (!finished && why == "the level failed")
        o.why = fmt::format("the level failed at {:.0f}% of the route, {}", r.Progress * 100, r.Doing);
    o.playSeconds = r.Leveltime;
    o.stars = r.CollectedStars;
    o.starsThere = r.stars;
    o.respawns = r.Respawns;
    o.recoveries = r.Recoveries;
    o.looks = r.Looks;
    o.keypresses = r.Keypresses;
    o.health = r.bike ? -1 : r.CarHealth;
    o.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelStartWall_).count();
    Shot(fmt::format("level{:02d}_{}_result", o.level, settings_.vehicle));
    out_ << OutcomeLine(o, settings_.vehicle) << "\n";
    out_.flush();
    outcomes_.push_back(o);
    ++current_;
    if (current_ >= settings_.levels.size() && settings_.repeatSeconds > 0) {
        ++laps_;
        const double ran =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - runStartWall_).count();
        out_ << fmt::format("autoplay: lap {} done after {:.0f} s\n", laps_, ran);
        out_.flush();
        if (ran < settings_.repeatSeconds) current_ = 0;
    }
    if (current_ >= settings_.levels.size()) {
        // The last pictures are written before the run tells how it went.
        if (auto* renderer = engine_.Get<eng::Renderer>()) renderer->FinishPictures();
        int done = 0;
        for (const LevelOutcome& x : outcomes_)
            done += x.finished ? 1 : 0;
        out_ << OutcomeTable(outcomes_, settings_.vehicle, settings_.keysDriver);
        out_ << fmt::format("autoplay: {} of {} level(s) finished with {}\n", done, outcomes_.size(),
                            settings_.vehicle);
        out_.flush();
        if (shots_)
            out_ << fmt::format(
                "autoplay: {} picture(s), {:.0f} ms of the game's thread each (the longest {:.0f} "
                "ms)\n",
                shots_, shotSeconds_ * 1000 / shots_, longestShot_ * 1000);
        if (failedShots_)
            err_ << fmt::format("autoplay: {} picture(s) could not be written (see above)\n", failedShots_);
        state_ = done == static_cast<int>(outcomes_.size()) ? State::Passed : State::Failed;
        steps_.clear();
        return;
    }
    // Back to the menu the way a player goes: the result screen's HOME button.
    Then([this] { return Press(Report().HomeBtn.get()); }, 10, "the result screen's HOME button");
    Menu();
}

}  // namespace app
