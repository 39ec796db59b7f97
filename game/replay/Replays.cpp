/*
 * Records each visit of the gameplay scene, plays recorded runs back and races the level's best
 * one as a ghost. A recording takes its random state and clock phase as the scene starts, its
 * level, vehicle and progress at the first frame and a pose after each physics step; its end hands
 * the run to a worker thread that writes it. A watched run waits in pending_ while stage_ goes
 * from Align (LateUpdate) to Load (Update), and SceneStarted then starts it. Playback restores the
 * recorded state, swaps the player's preferences for a temporary store and feeds the frames to the
 * input tape. The worker shares only what keepMutex_ guards and store_, which the game thread
 * reaches through store() after waiting for the queue to empty.
 */
#include "game/replay/Replays.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/core/Fields.h"
#include "engine/core/JsonDepth.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/LevelContainer.h"
#include "game/level/Playerside.h"
#include "game/level/UIcontrols.h"
#include "game/progress/Crossscene.h"
#include "game/replay/Ghostcar.h"
#include "game/replay/Inputtape.h"
#include "game/replay/Replaydirector.h"
#include "game/replay/Replayrequest.h"

#ifndef SD_VERSION
// Builds that do not define the version all count as 0.0.0, so they accept each other's runs.
#define SD_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

int Replays::Backtolevel = 0;

namespace {

// The random source is two words of state; a recording keeps them as they were when the scene began.
static_assert(std::is_trivially_copyable_v<eng::Random> && sizeof(eng::Random) == 16);

constexpr const char* kGameplayScene = "FinalScene";
// Frames a skipped replay runs for each one drawn.
constexpr int kSkipFrames = 120;

// Each byte is xored in before the multiply, and h carries the hash so far, so calls chain.
// Recorded runs store the results: a change to the constants or the order makes their digests
// mismatch, and they are refused.
std::uint64_t Fnv(std::string_view bytes, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A tree of objects as data: names, tags, layers, activity, local poses and every registered field.
struct Paths : eng::RefContext {
    // A digest only reads fields and never sets them, so no path has to be turned back into an
    // object.
    eng::Object* ResolveObject(const std::string&) override { return nullptr; }
    std::string PathOf(const eng::Object& o) const override { return o.Path(); }
};
// Hashes the object, then its components in order, then its children depth first, each starting
// from the hash before. Moving a child among its siblings therefore changes the digest as much as
// editing a value.
std::uint64_t Digest(const eng::Object& o, eng::FieldIO& io, std::uint64_t h) {
    const eng::Transform& t = o.transform();
    eng::Vec3 p = t.localPosition(), s = t.localScale();
    eng::Quat q = t.localRotation();
    eng::Json head = {o.name,         o.tag, o.layer(), o.activeSelf(), {p.x, p.y, p.z}, {q.x, q.y, q.z, q.w},
                      {s.x, s.y, s.z}};
    h = Fnv(head.dump(), h);
    for (const auto& c : o.components()) {
        eng::Json fields = eng::Json::object();
        // Goes from the component's own type up to its bases; the first field found under a name
        // stays, so a derived type's field hides a base's of the same name.
        for (const eng::TypeInfo* type = &c->type(); type; type = type->base)
            for (const auto& f : type->fields)
                if (!fields.contains(f->name)) fields[f->name] = f->get(c.get(), io);
        h = Fnv(c->type().name + fields.dump(), h);
    }
    for (const auto& ch : o.children())
        h = Digest(*ch, io, h);
    return h;
}
std::uint64_t Digest(const eng::Object& root) {
    Paths paths;
    eng::FieldIO io{&paths, "$", {}};
    // Setting the lowest bit turns a hash of 6 into 7 and leaves 7 as it is.
    return Digest(root, io, 1469598103934665603ull) | 1;  // never 0, which means "none"
}

// Keys are "Type.field", the same that RestoreClassWide looks up, so both must build them alike.
// Static fields belong to no instance, hence the null passed to the getter.
eng::Json ClassWideValues() {
    eng::FieldIO io;
    eng::Json out = eng::Json::object();
    for (const eng::TypeInfo* type : eng::Types().All())
        for (const auto& f : type->staticFields)
            if (f->kind != "ref") out[type->name + "." + f->name] = f->get(nullptr, io);
    return out;
}

}  // namespace

Replays::Replays(eng::Engine& engine) : engine_(engine) {
    // Taken now, while the engine's preferences are still the player's: during a replay
    // DataFolder() would give the sandbox's folder. Without preferences there is no store, and
    // runs are neither kept nor raced.
    dataFolder_ = DataFolder();
    if (!dataFolder_.empty()) store_.emplace(dataFolder_);
}

Replays::~Replays() {
    {
        std::lock_guard<std::mutex> lock(keepMutex_);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. Runs still queued are written before the thread ends.
        stopKeeper_ = true;
        keepWake_.notify_one();
    }
    if (keeper_.joinable()) keeper_.join();
    // The worker has been joined, so its notes can be read without the lock.
    for (const std::string& n : keptNotes_)
        engine_.log().Error("Replays: " + n);
    std::error_code ec;
    // A replay that ends with the program leaves its sandbox in place until here.
    if (!sandboxFolder_.empty()) fs::remove_all(sandboxFolder_, ec);
}

Replays& Replays::Of(eng::Engine& engine) {
    if (auto* r = engine.Get<Replays>()) return *r;
    Inputtape::Of(engine);  // before us in the frame loop's systems
    auto r = std::make_shared<Replays>(engine);
    engine.AddSystem(r.get());
    return engine.Set<Replays>(std::move(r));
}

fs::path Replays::DataFolder() const {
    auto* prefs = engine_.Get<eng::Preferences>();
    return prefs ? prefs->filePath().parent_path() : fs::path();
}

// ---- the scene --------------------------------------------------------------------------------------------

void Replays::SceneStarted(Replaydirector&) {
    // Counters and flags belong to one visit of the scene; ghostTried_ is among them, so each
    // visit may look for a ghost once.
    steps_ = 0;
    lastLeveltime_ = 0;
    vehicleSeen_ = finishSeen_ = ghostTried_ = false;
    if (auto* request = engine_.Get<Replayrequest>(); request && !request->taken) {
        // Marked before reading, so a refused file is not tried again at the next load of the
        // scene.
        request->taken = true;
        Replay run;
        std::string error;
        // Playable's message lacks the file's name, so the comma expression puts it in front and
        // yields true to enter the branch.
        if (!Replaystore::Read(request->file, run, error) ||
            (!Playable(run, error) && (error = request->file.string() + ": " + error, true))) {
            request->error = error;
            engine_.log().Error("Replays: " + error);
            return;
        }
        back_ = Backto::Quit;
        BeginPlayback(std::move(run));
        return;
    }
    if (pending_ && stage_ == Stage::Load) {
        // The stage and pending_ are cleared before the checks, so a refused run is not picked up
        // by the next load and Watch accepts another.
        stage_ = Stage::None;
        Replay run = std::move(*pending_);
        pending_.reset();
        std::string error;
        if (Playable(run, error)) {
            BeginPlayback(std::move(run));
            return;
        }
        // Nothing to show: the menu, after saying why.
        engine_.log().Error("Replays: the run of level " + std::to_string(run.level) +
                            " cannot be played: " + error);
        if (auto* scenes = engine_.Get<eng::SceneManager>()) scenes->LoadScene("Menu");
        return;
    }
    played_.reset();
    BeginRecording();
}

void Replays::SceneEnded(Replaydirector&) {
    if (recording_) EndRecording();
    if (playing_ || played_) EndPlayback();
    // Comes after EndPlayback, which still reads the level from played_.
    played_.reset();
    ghost_ = nullptr;
}

// ---- recording --------------------------------------------------------------------------------------------

void Replays::BeginRecording() {
    run_ = Replay{};
    run_.gameVersion = SD_VERSION;
    const eng::Random& random = engine_.random();
    // Copies the raw state, which the assertion above holds to 16 trivially copyable bytes;
    // BeginPlayback copies it back the same way.
    std::memcpy(run_.randomState.data(), &random, sizeof random);
    const eng::Time& time = engine_.time();
    run_.stepPhase = time.stepFraction();
    run_.fromProcessStart = time.frameCount() == 0;
    run_.timeScale = time.timeScale;
    if (auto* ui = engine_.Get<eng::EventSystem>()) {
        // At least 1, because playback divides by the recorded size to scale touches.
        run_.screenWidth = std::max(1, static_cast<int>(ui->screenSize().x));
        run_.screenHeight = std::max(1, static_cast<int>(ui->screenSize().y));
    }
    run_.held = Inputtape::Of(engine_).StartRecording();
    recording_ = true;
    startTaken_ = false;
}

// At the first frame: what a script or the menus set after the scene loaded and before play counts.
void Replays::TakeStart() {
    startTaken_ = true;
    run_.level = progress::Currentlevel;
    run_.vehicle = progress::Selectedvehiclename;
    // Of the data as loaded, before play changes a thing.
    run_.levelDigest = LevelDigest(run_.level);
    run_.vehicleDigest = VehicleDigest(run_.vehicle);
    run_.classWide = ClassWideValues().dump();
    if (auto* prefs = engine_.Get<eng::Preferences>())
        run_.prefs = eng::Preferences::Serialize(prefs->entries());
}

void Replays::EndRecording() {
    if (!recording_) return;
    recording_ = false;
    Inputtape& tape = Inputtape::Of(engine_);
    run_.frames = tape.StopRecording();
    // A recording that ends before its first frame has not had BeginFrame take these values yet.
    if (!startTaken_) TakeStart();
    if (const UIcontrols* hud = UIcontrols::Obj.get()) {
        // The level played (an unknown one starts the nearest).
        if (vehicleSeen_ && hud->Numm + 1 != run_.level) {
            // Numm counts from zero: with Numm at 4 the level played is 5, and that number
            // replaces the one asked for.
            run_.level = hud->Numm + 1;
            run_.levelDigest = 0;  // of the level asked for, not this one: no ghost of it
        }
        // Finished needs both the completion panel and a finish seen by PhysicsStep; the panel
        // alone leaves the run Failed or Unfinished.
        const bool complete = hud->Levelcompleteobj && hud->Levelcompleteobj->activeSelf();
        const bool failed = hud->Showlevelfailobj && hud->Showlevelfailobj->activeSelf();
        run_.outcome = complete && finishSeen_ ? Replay::Outcome::Finished
                       : failed                ? Replay::Outcome::Failed
                                               : Replay::Outcome::Unfinished;
    }
    // An overflowed tape does not count as a finished run, even when the finish line was reached.
    if (tape.overflowed() && run_.outcome == Replay::Outcome::Finished)
        run_.outcome = Replay::Outcome::Unfinished;
    // A visit that never reached play (left while loading) is no run.
    if (!vehicleSeen_) return;
    // The worker and lastRun() share this one run; being const, it can be read by both threads
    // without a lock.
    lastRun_ = std::make_shared<const Replay>(std::move(run_));
    run_ = Replay{};
    KeepLater(lastRun_);
}

// The file is written (and the best compared) on a worker thread: an atomic write waits for the disk, and
// the frame that leaves the level should not. Everything else that touches the folder waits for it.
void Replays::KeepLater(std::shared_ptr<const Replay> run) {
    // Without a store the run stays in memory only, where lastRun() still finds it.
    if (!store_) return;
    std::lock_guard<std::mutex> lock(keepMutex_);
    // The thread starts with the first run to keep and then serves all later ones.
    if (!keeper_.joinable()) keeper_ = std::thread([this] { Keeper(); });
    toKeep_.push_back(std::move(run));
    // Raised under the same lock as the push, so a WaitForKeeping right after this call waits for
    // the new run.
    keeping_ = true;
    keepWake_.notify_one();
}

void Replays::Keeper() {
    std::unique_lock<std::mutex> lock(keepMutex_);
    for (;;) {
        keepWake_.wait(lock, [this] { return stopKeeper_ || !toKeep_.empty(); });
        // An empty queue after the wait can only mean stopKeeper_, so a stop takes effect once the
        // queue is drained.
        if (toKeep_.empty()) return;
        std::shared_ptr<const Replay> run = std::move(toKeep_.front());
        toKeep_.pop_front();
        // The disk work runs without the lock, so KeepLater and BeginFrame on the game thread are
        // not held up by it.
        lock.unlock();
        std::vector<std::string> notes;
        std::string error;
        if (!store_->Keep(*run, error)) notes.push_back("the run was not kept: " + error);
        for (std::string& n : store_->TakeNotes())
            notes.push_back(std::move(n));
        lock.lock();
        for (std::string& n : notes)
            keptNotes_.push_back(std::move(n));
        // Stays true while more runs wait. It changes under the same lock as the notes are added,
        // so whoever sees it false also finds all the notes.
        keeping_ = !toKeep_.empty();
        keepDone_.notify_all();
    }
}

void Replays::WaitForKeeping() {
    std::vector<std::string> notes;
    {
        std::unique_lock<std::mutex> lock(keepMutex_);
        keepDone_.wait(lock, [this] { return !keeping_; });
        // Takes the notes and leaves the list empty, so each is logged once, after the lock is
        // released.
        notes = std::exchange(keptNotes_, {});
    }
    LogNotes(std::move(notes));
}

void Replays::LogNotes(std::vector<std::string> notes) {
    for (const std::string& n : notes)
        engine_.log().Error("Replays: " + n);
}

// ---- playing
// ------------------------------------------------------------------------------------------------

bool Replays::SameVersion(const Replay& run, std::string& error) const {
    if (run.gameVersion == SD_VERSION) return true;
    error = "it was recorded by version " + run.gameVersion + " of the game, and this is version " +
            std::string(SD_VERSION) + "; a run replays only on the version that recorded it";
    return false;
}

bool Replays::Playable(const Replay& run, std::string& error) const {
    if (!SameVersion(run, error)) return false;
    const LevelContainer* levels = LevelContainer::mee.get();
    // The container's static reference may not be set yet when the check runs, so the object is
    // then looked up by name.
    eng::Object* found = levels ? nullptr : engine_.Find("Levels", true);
    if (!levels && found) levels = found->GetComponent<LevelContainer>();
    // With no container the count is 0 and every level number is refused.
    const int count = levels ? levels->levelCount() : 0;
    if (run.level < 1 || run.level > count) {
        error = "it names level " + std::to_string(run.level) +
                ", which this game does not have (it has 1 to " + std::to_string(count) + ")";
        return false;
    }
    if (!eng::Resources::Load(engine_, "Vehicles/" + run.vehicle)) {
        error = "it names the vehicle \"" + run.vehicle + "\", which this game does not have";
        return false;
    }
    // A digest of 0 means none was recorded, as when another level was played than the one asked
    // for; the comparison is then skipped.
    if (run.levelDigest && run.levelDigest != LevelDigest(run.level)) {
        error = "level " + std::to_string(run.level) + " has changed since it was recorded";
        return false;
    }
    if (run.vehicleDigest && run.vehicleDigest != VehicleDigest(run.vehicle)) {
        error = "the vehicle " + run.vehicle + " has changed since it was recorded";
        return false;
    }
    return true;
}

std::uint64_t Replays::LevelDigest(int level) const {
    eng::Object* root = engine_.Find("Levels/Level" + std::to_string(level), true);
    return root ? Digest(*root) : 0;
}

std::uint64_t Replays::VehicleDigest(const std::string& vehicle) const {
    const eng::Object* t = eng::Resources::Load(engine_, "Vehicles/" + vehicle);
    return t ? Digest(*t) : 0;
}

void Replays::Watch(Replay run, Backto back) {
    // A second request is ignored while a replay plays or one is waiting to load.
    if (playing_ || stage_ != Stage::None) return;
    pending_ = std::move(run);
    back_ = back;
    stage_ = Stage::Align;
}

void Replays::BeginPlayback(Replay run) {
    std::string error;
    std::memcpy(&engine_.random(), run.randomState.data(), sizeof(eng::Random));
    // The class-wide values come first; if they fail, no sandbox is made and the player's store
    // stays in place.
    if (!RestoreClassWide(run.classWide, error) || !Sandbox(run.prefs, error)) {
        engine_.log().Error("Replays: the run cannot be played: " + error);
        if (auto* request = engine_.Get<Replayrequest>())
            request->error = request->file.string() + ": " + error;
        return;
    }
    engine_.time().timeScale = run.timeScale;
    auto* ui = engine_.Get<eng::EventSystem>();
    // A copy, because the touches in it may be scaled below while played_ keeps the run as
    // recorded.
    std::vector<Tapeframe> frames = run.frames;
    if (back_ == Backto::Quit) {
        // With the screen set to the recorded size, the touches need no scaling.
        if (ui)
            ui->SetScreenSize({static_cast<float>(run.screenWidth), static_cast<float>(run.screenHeight)});
    } else if (ui) {
        // A window of another size: the recorded touches land where they would on it.
        const float sx = ui->screenSize().x / static_cast<float>(run.screenWidth);
        const float sy = ui->screenSize().y / static_cast<float>(run.screenHeight);
        if (sx != 1 || sy != 1)
            for (Tapeframe& f : frames)
                for (Tapeevent& e : f.events)
                    if (e.kind >= Tapeevent::TouchDown && e.kind <= Tapeevent::MouseMove) {
                        // On a screen 1920 wide, a run recorded at 1280 gives sx = 1.5, and a
                        // touch at x = 640 lands at 960. The kind test relies on the touch and
                        // mouse events lying together in the enum.
                        e.x *= sx;
                        e.y *= sy;
                    }
    }
    engine_.log().Info("Replays: playing level " + std::to_string(run.level) + " with " + run.vehicle + " (" +
                       std::to_string(run.frames.size()) + " frames)");
    Inputtape::Of(engine_).Play(run.held, std::move(frames));
    // Moved last, since the log line and the tape above still read from run.
    played_ = std::move(run);
    playing_ = true;
    skipping_ = false;
}

void Replays::SetSpeed(int framesPerShown) {
    // Has no effect during a skip, which keeps its own rate to the end.
    if (playing_ && !skipping_) Inputtape::Of(engine_).framesPerShown = std::max(1, framesPerShown);
}

int Replays::speed() const {
    return engine_.Get<Inputtape>() ? engine_.Get<Inputtape>()->framesPerShown : 1;
}

void Replays::Skip() {
    if (!playing_) return;
    // Nothing jumps ahead: every remaining frame still runs, only fewer are drawn, and Tick ends
    // the replay after the last.
    skipping_ = true;
    Inputtape::Of(engine_).framesPerShown = kSkipFrames;
}

void Replays::Tick() {
    if (playing_ && Inputtape::Of(engine_).finished()) EndPlayback();
}

void Replays::EndPlayback() {
    if (!playing_) return;
    // Cleared first, so that a later SceneEnded does not end the same playback twice.
    playing_ = skipping_ = false;
    Inputtape& tape = Inputtape::Of(engine_);
    tape.StopPlaying();
    tape.framesPerShown = 1;
    if (back_ == Backto::Quit) return;  // the program ends here; what it saves goes to the sandbox
    // The player's own preferences must be back before the menu loads and reads them.
    EndSandbox();
    if (auto* r = engine_.Get<eng::Renderer>()) r->drawEveryFrame = true;
    engine_.log().Info("Replays: the replay is over");
    if (back_ == Backto::Menu) {
        Backtolevel = played_ ? played_->level : 0;
        engine_.time().timeScale = 1;
        if (auto* scenes = engine_.Get<eng::SceneManager>()) scenes->LoadScene("Menu");
    }
}

bool Replays::RestoreClassWide(const std::string& text, std::string& error) {
    eng::Json values;
    try {
        values = eng::Json::parse(text);
    } catch (const std::exception&) {
        error = "its class-wide values are not JSON";
        return false;
    }
    if (!values.is_object()) {
        error = "its class-wide values are not a JSON object";
        return false;
    }
    eng::FieldIO io;
    for (const eng::TypeInfo* type : eng::Types().All())
        for (const auto& f : type->staticFields) {
            if (f->kind == "ref") continue;
            auto it = values.find(type->name + "." + f->name);
            // A value the recording does not hold keeps what it has now.
            if (it == values.end()) continue;
            // Names the field for errors raised while it is set; they collect in io, and the first
            // is reported after the loop.
            eng::FieldIO::Scope scope(io, type->name + "." + f->name);
            f->set(nullptr, *it, io);
        }
    if (!io.errors.empty()) {
        error = "its class-wide values do not fit this game (" + io.errors.front() + ")";
        return false;
    }
    return true;
}

// The replayed run reads and writes progress of its own: a store made from the recorded values in a
// folder of its own, thrown away afterwards, so that nothing it pays or spends reaches the player's.
bool Replays::Sandbox(const std::string& text, std::string& error) {
    eng::Preferences::Entries entries;
    // Read in full before anything is replaced, so unreadable progress leaves the player's store
    // untouched. Empty text gives an empty store.
    if (!text.empty() && !eng::Preferences::Parse(text, entries, error)) {
        error = "its stored progress cannot be read (" + error + ")";
        return false;
    }
    if (auto* prefs = engine_.Get<eng::Preferences>()) {
        // Writes out the player's progress before the sandbox takes its place; EndSandbox later
        // installs the store from that folder again.
        prefs->Save();
        if (dataFolder_.empty()) dataFolder_ = prefs->filePath().parent_path();
    }
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "stuntdrive-replay-XXXXXX").string();
    // mkdtemp writes the folder's final name over the X's, so it needs the string's own writable
    // buffer.
    if (!mkdtemp(pattern.data())) {
        error = "no folder could be made for its progress";
        return false;
    }
    if (!sandboxFolder_.empty()) fs::remove_all(sandboxFolder_, ec);
    sandboxFolder_ = pattern;
    auto sandbox = std::make_shared<eng::Preferences>(sandboxFolder_, engine_.log());
    for (const auto& [key, value] : entries) {
        // Each entry goes back under its own type, so an int is not read later as a float or a
        // string.
        if (const int* i = std::get_if<int>(&value))
            sandbox->SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&value))
            sandbox->SetFloat(key, *f);
        else if (const std::string* s = std::get_if<std::string>(&value))
            sandbox->SetString(key, *s);
    }
    engine_.Set<eng::Preferences>(std::move(sandbox));
    return true;
}

void Replays::EndSandbox() {
    if (sandboxFolder_.empty()) return;
    if (!dataFolder_.empty()) eng::Preferences::Install(engine_, dataFolder_);
    std::error_code ec;
    fs::remove_all(sandboxFolder_, ec);
    // An empty path marks that no sandbox exists, which makes a second call and the destructor's
    // cleanup do nothing.
    sandboxFolder_.clear();
}

// ---- the frame loop
// -----------------------------------------------------------------------------------------

void Replays::BeginFrame() {
    // What the worker said about the runs it kept.
    if (std::unique_lock<std::mutex> lock(keepMutex_, std::try_to_lock);
        lock && !keeping_ && !keptNotes_.empty()) {
        // The lock is only tried: if the worker holds it, the notes wait for a later frame instead
        // of stalling this one.
        std::vector<std::string> notes = std::exchange(keptNotes_, {});
        lock.unlock();
        LogNotes(std::move(notes));
    }
    if (recording_ && !startTaken_) TakeStart();
}

void Replays::PhysicsStep(float) {
    if (!recording_ && !playing_) return;
    // Until the vehicle exists, nothing counts: no steps, no poses and no ghost.
    const CheckVehilcestatusnow* record = Playerside::_CheckVehilceref.get();
    if (!record) return;
    if (!vehicleSeen_) {
        vehicleSeen_ = true;
        // Only a run being recorded races a ghost; a replay shows none.
        if (recording_) SpawnGhost();
    }
    const UIcontrols* hud = UIcontrols::Obj.get();
    // RESTART starts the level over in place, its timer at zero: the ghost starts over with it, and the
    // run's poses are those of its last start.
    if (hud && hud->Leveltime < lastLeveltime_ && !hud->Finishreached) {
        // If the timer read 12.4 at the last step and reads 0.02 now, the level was restarted. The
        // count drops to 0 here and is raised below, so this step is the first of the new start.
        steps_ = 0;
        finishSeen_ = false;
        if (recording_) run_.poses.clear();
    }
    if (hud) lastLeveltime_ = hud->Leveltime;
    ++steps_;
    if (hud && hud->Finishreached && !finishSeen_) {
        // Latched, so the time is taken at the first step that sees the finish and not overwritten
        // by later ones.
        finishSeen_ = true;
        // The level's own timer; where it did not run (its help stayed up the whole run), the steps since
        // play began, so that no run keeps a best time of nothing.
        if (recording_)
            run_.runSeconds =
                hud->Finishtime > 0
                    ? hud->Finishtime
                    : static_cast<float>(static_cast<double>(steps_) * eng::Time::kFixedDeltaTime);
    }
    // Past the bound the run goes on without further poses, so the file stays within what Decode
    // accepts.
    if (recording_ && run_.poses.size() < Replayfile::kMaxPoses) {
        const eng::Transform& t = record->object().transform();
        run_.poses.push_back({t.position(), t.rotation()});
    }
}

void Replays::LateUpdate() {
    if (stage_ != Stage::Align) return;
    // The next frame puts the physics clock where the recorded run's began; the one after loads it.
    const float phase = pending_ ? pending_->stepPhase : 0;
    float now = engine_.time().stepFraction();
    // Phases are fractions of a step. From now = 0.75 to phase = 0.25 this gives minus half a
    // step; adding a whole one gives plus half, and 0.75 + 0.5 wraps to 0.25. The clock can only
    // go forward.
    float dt = (phase - now) * eng::Time::kFixedDeltaTime;
    if (dt < 0) dt += eng::Time::kFixedDeltaTime;
    // At any other scale the frame would move the physics clock by more or less than dt.
    engine_.time().timeScale = 1;
    Inputtape::Of(engine_).SetNextFrameSeconds(dt);
    stage_ = Stage::Load;
}

void Replays::Update() {
    if (stage_ != Stage::Load || !pending_) return;
    auto* scenes = engine_.Get<eng::SceneManager>();
    if (!scenes || !scenes->LoadScene(kGameplayScene)) {
        engine_.log().Error("Replays: the gameplay scene does not load; the replay is not played");
        // Dropping both the stage and the run stops further attempts and lets Watch take a new
        // one. On success they stay for SceneStarted.
        stage_ = Stage::None;
        pending_.reset();
    }
}

// ---- the ghost
// ------------------------------------------------------------------------------------------------

void Replays::SpawnGhost() {
    // store() waits for the worker, so a run that has just ended is already among those compared
    // for the best.
    if (ghostTried_ || !store()) return;
    ghostTried_ = true;
    if (auto* prefs = engine_.Get<eng::Preferences>(); prefs && prefs->GetInt(kGhostsKey, 1) == 0) return;
    const int level = progress::Currentlevel;
    fs::path file;
    std::optional<Replay> best = store_->BestOfLevel(level, &file);
    LogNotes(store_->TakeNotes());
    if (!best) return;
    // The first reason found is the one logged. The level is compared by the digest TakeStart
    // took, since play may have changed its objects by now; the vehicle's template can be digested
    // here.
    std::string why;
    if (best->gameVersion != SD_VERSION)
        why = "it was recorded by version " + best->gameVersion + " of the game";
    else if (best->levelDigest != run_.levelDigest)
        why = "the level's data changed since it was recorded";
    else if (best->vehicleDigest != VehicleDigest(best->vehicle))
        why = "the vehicle " + best->vehicle + "'s data changed since it was recorded";
    else if (best->poses.empty())
        why = "it holds no poses";
    if (!why.empty()) {
        // A restart or a new visit meets the same file again, so the warning is repeated only when
        // a different file is refused.
        if (ghostRefused_ != file.string())
            engine_.log().Warning("Replays: the ghost of level " + std::to_string(level) + " (" +
                                  file.string() + ") is not drawn: " + why);
        ghostRefused_ = file.string();
        return;
    }
    ghost_ = Ghostcar::Spawn(engine_, *best);
}
