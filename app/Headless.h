#pragma once
// A run of the game. Headless (no window, no GPU): the simulated clock, frames of exactly 1/60 s as fast as
// the CPU goes. With a window: the wall clock, SDL's devices, frames shown at the platform's rate. Both
// start at build index 0 (or --scene) and end after --seconds / --frames, when the automation script
// ends, or when the game quits.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/AutomationScript.h"
#include "app/Cli.h"
#include "app/StateHash.h"
#include "engine/core/Engine.h"

namespace app {

class AutomationRunner;
class AutoplayRunner;
struct WindowRun;

class GameRun {
  public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // `classWide`, if given, is written back before the run so that runs in one process start alike.
    GameRun(Options options, std::ostream& out, std::ostream& err, bool logToStderr = true,
            const ClassWideState* classWide = nullptr);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The exit code: 0 done (every expectation held), 1 a step failed or the game could not start,
    // 2 a malformed script or an unusable folder.
    int Run();

    // After Run: the engine as the run left it, every log line, the frames run and the state hash.
    eng::Engine* engine() { return engine_.get(); }
    const eng::CaptureSink& log() const { return *capture_; }
    std::uint64_t framesRun() const { return frames_; }
    // Taken when first asked for, of the engine as the run left it.
    std::uint64_t stateHash();

  private:
    int Start(Script& script, bool& hasScript);
    int StartScene();
    int Loop(AutomationRunner* runner, AutoplayRunner* autoplay);
    std::string LengthReached() const;

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    bool logToStderr_;
    const ClassWideState* classWide_;
    std::unique_ptr<eng::Engine> engine_;
    std::shared_ptr<eng::CaptureSink> capture_;
    std::shared_ptr<eng::LogSink> fileSink_;
    std::shared_ptr<WindowRun> window_;  // a window, or an offscreen context for screenshots
    std::uint64_t frames_ = 0;
    bool replayFailed_ = false;
    std::optional<std::uint64_t> stateHash_;
    std::filesystem::path ownDataDir_;  // a folder made for this run alone, removed after it
};

// Kept for the tests and tools that name the headless run.
using HeadlessSession = GameRun;

// The log file's first lines: version, renderer and paths.
std::vector<std::string> LogHeader(const Options& options, const std::string& renderer,
                                   const std::filesystem::path& logFile);

// ---- the window half of a run (GameSetup_Window.cpp); without a window build Open fails with a message.
// Opens the window (or an offscreen context when `offscreen`) and attaches the engine's renderer.
std::shared_ptr<WindowRun> OpenWindowRun(eng::Engine& engine, const Options& options, bool offscreen,
                                         std::string& error);
// The GL renderer's description, for the log header.
std::string WindowRendererName(const WindowRun& window);
struct WindowPoll {
    bool quit = false;       // the window was closed
    bool paused = false;     // the window lost its focus: hold the game
    float frameSeconds = 0;  // wall-clock time since the last poll
};
WindowPoll PollWindow(WindowRun& window, eng::Engine& engine);
void PresentWindow(WindowRun& window, eng::Engine& engine);

}  // namespace app
