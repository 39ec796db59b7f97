/*
 * Takes one run of the game from its options to an exit code. Run calls Start, which checks the
 * script, folders and assets, builds the engine, opens a window or offscreen context where one is
 * needed and loads the first scene through StartScene. Loop then steps the engine until a script,
 * autoplay, a length limit, a replay, a closed window or the game itself ends it, and Run saves
 * what is pending and settles the exit code. The destructor takes down scene objects, window and
 * engine in that order, because each relies on what goes after it.
 */
#include "app/Headless.h"

#include <cstdlib>
#include <ostream>

#include "app/AutomationRunner.h"
#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "engine/platform/Application.h"
#include "engine/platform/AssetReader.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/LogFile.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/replay/Inputtape.h"
#include "game/replay/Replayrequest.h"

namespace app {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kKeptLogLines = 2000;
}  // namespace

// Start has made the assets and data paths absolute by the time it calls this, so the log names
// the real folders whatever the working directory was; the script path stands as it was given.
std::vector<std::string> LogHeader(const Options& o, const std::string& renderer, const fs::path& logFile) {
    std::vector<std::string> h;
    h.push_back(std::string("Stuntdrive ") + Version());
    h.push_back("renderer: " + renderer);
    h.push_back("assets: " + o.assetsDir.string());
    h.push_back("data: " + o.dataDir.string());
    h.push_back("log: " + logFile.string());
    if (!o.script.empty()) h.push_back("script: " + o.script.string());
    h.push_back("seed: " + std::to_string(o.seed));
    return h;
}

// capture_ is made here and not in Start, so log() has a sink to return even when the run fails
// before its engine exists. The streams and `classWide` are only referred to and must outlive the
// run.
GameRun::GameRun(Options options, std::ostream& out, std::ostream& err, bool logToStderr,
                 const ClassWideState* classWide)
    : options_(std::move(options)),
      out_(out),
      err_(err),
      logToStderr_(logToStderr),
      classWide_(classWide),
      // The lines of a run are kept for whoever asks after it; a run may last for hours, so only the last
      // ones.
      capture_(std::make_shared<eng::CaptureSink>(kKeptLogLines)) {}

GameRun::~GameRun() {
    // Game objects go before the services they may call while being destroyed, and the window's GL
    // objects while its context lives.
    if (engine_) engine_->DestroySceneObjects();
    // Closing the window detaches the renderer, which the engine holds, so the engine must still
    // be there.
    window_.reset();
    engine_.reset();  // its log file lies in the folder removed below
    // The error code overload keeps a failed removal from throwing out of the destructor.
    // ownDataDir_ is set only for a folder autoplay made for itself, so a folder the player chose
    // stays.
    std::error_code ec;
    if (!ownDataDir_.empty()) fs::remove_all(ownDataDir_, ec);
}

// Returns 0 when the first scene is loaded, else the exit code, with the reason already written to
// err_. The script is read first, so a malformed one ends the run before any folder is touched.
int GameRun::Start(Script& script, bool& hasScript) {
    hasScript = !options_.script.empty();
    if (hasScript) {
        std::string error;
        if (!LoadScriptFile(options_.script, script, error)) {
            err_ << "stuntdrive: malformed script: " << error << "\n";
            return 2;
        }
    }
    std::error_code ec;
    std::string error;
    if (options_.autoplay) {
        AutoplayFolder folder;
        if (!ChooseAutoplayFolder(options_.dataDir, folder, error)) {
            err_ << "stuntdrive: --autoplay: " << error << "\n";
            return 2;
        }
        // Recorded at once, so the destructor removes the run's own folder even if a later step of
        // Start fails.
        options_.dataDir = folder.path;
        if (folder.own) ownDataDir_ = folder.path;
    }
    if (options_.dataDir.empty()) options_.dataDir = eng::DefaultDataFolder();
    options_.dataDir = fs::absolute(options_.dataDir, ec);
    std::string folderNote;
    if (!eng::EnsureDataFolder(options_.dataDir, error, eng::RealFileOps(), &folderNote)) {
        err_ << "stuntdrive: the data folder " << options_.dataDir << " cannot be used: " << error << "\n";
        return 2;
    }
    options_.assetsDir = fs::absolute(options_.assetsDir, ec);
    // Opened only to check it; InstallServices opens its own reader. A wrong path is thus reported
    // before an engine is built.
    if (auto assets = eng::AssetReader::Open(options_.assetsDir); !assets->ok()) {
        err_ << "stuntdrive: " << assets->error() << " (give a folder or a zip archive with --assets)\n";
        return 2;
    }

    engine_ =
        std::make_unique<eng::Engine>(eng::EngineConfig{.seed = options_.seed, .logToStderr = logToStderr_});
    engine_->log().AddSink(capture_);
    // Goes before the services and the first scene, so class-wide values they set are not
    // overwritten by the captured ones.
    if (classWide_) classWide_->Restore();
    InstallServices(*engine_, options_);

    if (!options_.shotsDir.empty()) {
        options_.shotsDir = fs::absolute(options_.shotsDir, ec);
        fs::create_directories(options_.shotsDir, ec);
        // The folder itself is the test, not the result of creating it: one that was there already
        // is fine.
        if (!fs::is_directory(options_.shotsDir)) {
            err_ << "stuntdrive: --shots: cannot make the folder " << options_.shotsDir << "\n";
            return 2;
        }
    }
    // A window, or for a headless run that takes pictures, an offscreen context.
    bool pictures = !options_.shotsDir.empty();
    // A screenshot step anywhere in the script needs a context from the start. Without a script
    // the list is empty and --shots alone decides.
    for (const auto& s : script.steps)
        pictures = pictures || s.kind == StepKind::Screenshot;
    std::string renderer = "none (headless, simulated clock)";
    if (!options_.headless || pictures) {
        window_ = OpenWindowRun(*engine_, options_, options_.headless, error);
        // A windowed run cannot go on without its window; a headless one only loses its pictures.
        if (!window_ && !options_.headless) {
            err_ << "stuntdrive: " << error << "\n";
            return 1;
        }
        if (!window_) {
            // Still runs; its screenshot steps fail, naming why.
            engine_->log().Warning("no offscreen context for screenshots: " + error);
        } else {
            renderer =
                WindowRendererName(*window_) + (options_.headless ? " (offscreen, simulated clock)" : "");
        }
    }

    // Must be set before StartScene: the request is picked up while the first scene loads, and
    // StartScene checks right afterwards that this happened.
    if (!options_.replay.empty()) {
        auto request = std::make_shared<Replayrequest>();
        request->file = fs::absolute(options_.replay, ec);
        engine_->Set<Replayrequest>(std::move(request));
    }

    // The header names the renderer, so the file is opened only once the window or offscreen
    // context is settled.
    fs::path logFile = options_.dataDir / kLogFileName;
    auto file = std::make_shared<eng::FileSink>(logFile, LogHeader(options_, renderer, logFile));
    if (file->ok())
        engine_->log().AddSink(fileSink_ = file);
    else
        engine_->log().Warning(file->error() + "; logging to standard error only");
    // The note dates from before there was an engine to log to; it waits until here so that the
    // log file gets it too.
    if (!folderNote.empty()) engine_->log().Warning(folderNote);
    return StartScene();
}

// Picks --scene or the first entry of the build list. A wrong option or an empty list gives 2, a
// listed scene that fails to load gives 1.
int GameRun::StartScene() {
    auto* scenes = engine_->Get<eng::SceneManager>();
    if (scenes->buildList().empty()) {
        err_ << "stuntdrive: no scenes: the build list "
             << scenes->resources().assets().Describe("scenes/build.json") << " is missing or empty\n";
        return 2;
    }
    std::string first = options_.scene.empty() ? scenes->buildList().front() : options_.scene;
    if (scenes->BuildIndexOf(first) < 0) {
        std::string names;
        for (auto& n : scenes->buildList())
            names += (names.empty() ? "" : ", ") + n;
        err_ << "stuntdrive: --scene: no scene named \"" << first << "\" in the build list (" << names
             << ")\n";
        return 2;
    }
    if (!scenes->LoadSceneNow(first)) {
        err_ << "stuntdrive: the first scene \"" << first << "\" does not load (see the log)\n";
        return 1;
    }
    // Asked before `taken`, so a replay with an error of its own is reported with that reason and
    // not as a scene without a director.
    if (auto* request = engine_->Get<Replayrequest>(); request && !request->error.empty()) {
        err_ << "stuntdrive: --replay: " << request->error << "\n";
        return 2;
    }
    if (auto* request = engine_->Get<Replayrequest>(); request && !request->taken) {
        err_ << "stuntdrive: --replay: the scene \"" << first << "\" has no replay director to play "
             << options_.replay << "\n";
        return 2;
    }
    return 0;
}

int GameRun::Run() {
    Script script;
    bool hasScript = false;
    // Nothing below runs after a failed start, so the runners can count on an engine with its
    // first scene loaded.
    if (int code = Start(script, hasScript)) return code;
    std::unique_ptr<AutomationRunner> runner;
    if (hasScript) runner = std::make_unique<AutomationRunner>(*engine_, std::move(script), out_, err_);
    std::unique_ptr<AutoplayRunner> autoplay;
    if (options_.autoplay) {
        AutoplaySettings settings;
        settings.levels = options_.autoplayLevels;
        settings.vehicle = options_.autoplayVehicle;
        settings.keysDriver = options_.autoplayKeys;
        settings.shotsDir = options_.shotsDir;
        settings.shotSeconds = options_.shotSeconds;
        settings.repeatSeconds = options_.repeatSeconds;
        settings.ownDataFolder = !ownDataDir_.empty();
        autoplay = std::make_unique<AutoplayRunner>(*engine_, std::move(settings), out_, err_);
    }
    Loop(runner.get(), autoplay.get());

    eng::Engine& engine = *engine_;
    // The pictures still being written are on the disk before the run says it is done.
    if (auto* renderer = engine.Get<eng::Renderer>()) renderer->FinishPictures();
    // Reached however the loop ended, a closed window included, so settings changed during the run
    // are kept.
    if (auto* prefs = engine.Get<eng::Preferences>()) prefs->Save();
    if (options_.diagnostics) {
        auto* renderer = engine.Get<eng::Renderer>();
        out_ << "frames: " << (renderer ? renderer->FrameSummary() : std::string("no renderer")) << "\n";
        out_.flush();
    }
    if (options_.printStateHash) {
        out_ << "state-hash " << HashHex(stateHash()) << "\n";
        out_.flush();
    }
    // A failed replay outranks the runners' verdicts. Below it, autoplay's code is the one
    // returned when a script ran as well.
    if (replayFailed_) {
        if (auto* request = engine.Get<Replayrequest>())
            err_ << "stuntdrive: --replay: " << request->error << "\n";
        return 2;
    }
    if (autoplay) return autoplay->exitCode();
    return runner ? runner->exitCode() : 0;
}

// The first call with an engine fixes the value, and later calls return it even if the engine has
// changed since. Without an engine it gives 0 and keeps nothing.
std::uint64_t GameRun::stateHash() {
    // Dumping every object is the cost of a few frames: only when someone asks.
    if (!stateHash_ && engine_) stateHash_ = StateHash(*engine_);
    return stateHash_.value_or(0);
}

// Empty while the run may go on, else the reason to stop. The slack of a microsecond keeps a sum
// of frame lengths just under the target from costing one more frame: with --seconds 1, a time of
// 0.9999995 already counts.
std::string GameRun::LengthReached() const {
    if (options_.frames && static_cast<long long>(frames_) >= *options_.frames)
        return "the run ended after --frames " + std::to_string(*options_.frames);
    if (options_.seconds && engine_->time().unscaledTimeExact() >= *options_.seconds - 1e-6)
        return fmt::format("the run ended after --seconds {}", *options_.seconds);
    return {};
}

// Each pass asks for reasons to stop before it steps the engine, so --frames 0 ends without a
// single frame.
int GameRun::Loop(AutomationRunner* runner, AutoplayRunner* autoplay) {
    eng::Engine& engine = *engine_;
    const bool wallClock = !options_.headless && window_;
    // With no script and no length, the run lasts until the game quits (or its window closes).
    for (;;) {
        // Without the wall clock each frame has this length, so 600 frames are 10 simulated
        // seconds however long the CPU takes.
        float frameSeconds = kFrameSeconds;
        if (wallClock) {
            WindowPoll poll = PollWindow(*window_, engine);
            if (poll.quit) {
                if (runner) runner->Stop("the window was closed");
                if (autoplay) autoplay->Stop("the window was closed");
                break;
            }
            // No engine frame runs and none is counted while paused. Presenting still paces the
            // loop, and polling keeps moving its time mark, so the pause does not come back as one
            // huge frame.
            if (poll.paused) {
                PresentWindow(*window_, engine);
                continue;
            }
            frameSeconds = poll.frameSeconds;
        }
        // A runner that is no longer running has reached its own verdict, so it gets no Stop.
        // Asking it before the length check lets a script that is just done finish as done.
        if (runner && runner->BeforeFrame() != AutomationRunner::State::Running) break;
        if (autoplay && autoplay->BeforeFrame() != AutoplayRunner::State::Running) break;
        if (std::string why = LengthReached(); !why.empty()) {
            if (runner) runner->Stop(why);
            if (autoplay) autoplay->Stop(why);
            break;
        }
        // A recorded run plays on its own frame lengths; fast-forward runs several a frame shown, and draws
        // only the last of them.
        Inputtape& tape = Inputtape::Of(engine);
        // At least 1, or a pass with a zero setting would never advance the tape. The length limit
        // is checked between batches: with 8 frames a batch, --frames 100 ends at 104.
        const int batch = tape.playing() ? std::max(1, tape.framesPerShown) : 1;
        auto* renderer = batch > 1 ? engine.Get<eng::Renderer>() : nullptr;
        for (int i = 0; i < batch; ++i) {
            // In a batch of 4, frames 0 to 2 run undrawn and frame 3 is drawn.
            if (renderer) renderer->drawEveryFrame = i == batch - 1;
            engine.Frame(tape.NextFrameSeconds(frameSeconds));
            ++frames_;
            // A tape that ends inside a batch ends the batch too, so no extra frames follow it.
            if (!tape.playing()) break;
        }
        if (renderer) renderer->drawEveryFrame = true;
        // Only a run started with --replay ends with its tape; without a request the loop carries
        // on.
        if (auto* request = engine.Get<Replayrequest>();
            request && (tape.finished() || !request->error.empty())) {
            if (!request->error.empty()) replayFailed_ = true;
            break;
        }
        if (runner) runner->AfterFrame();
        if (wallClock) PresentWindow(*window_, engine);
        // Checked after presenting, so the frame in which the game quits is still counted and
        // shown.
        if (engine.app().quitRequested()) {
            if (runner) runner->Stop("the game quit");
            if (autoplay) autoplay->Stop("the game quit");
            break;
        }
    }
    return 0;
}

}  // namespace app
