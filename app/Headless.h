#pragma once
// A run of the game with no window and no GPU, on the simulated clock: frames of exactly 1/60 s, as
// fast as the CPU goes, starting at build index 0 (or --scene). It ends after --seconds / --frames,
// when the automation script ends, or when the game quits.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/AutomationScript.h"
#include "app/Cli.h"
#include "app/StateHash.h"
#include "engine/core/Engine.h"

namespace app {

class HeadlessSession {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // `classWide`, if given, is written back before the run so that runs in one process start alike.
    HeadlessSession(Options options, std::ostream& out, std::ostream& err, bool logToStderr = true,
                    const ClassWideState* classWide = nullptr);
    ~HeadlessSession();

    // The exit code: 0 done (every expectation held), 1 a step failed or the game could not start,
    // 2 a malformed script or an unusable folder.
    int Run();

    // After Run: the engine as the run left it, every log line, the frames run and the state hash.
    eng::Engine* engine() { return engine_.get(); }
    const eng::CaptureSink& log() const { return *capture_; }
    std::uint64_t framesRun() const { return frames_; }
    std::uint64_t stateHash() const { return stateHash_; }

private:
    int Start(Script& script, bool& hasScript);
    int Loop(Script script, bool hasScript);

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    bool logToStderr_;
    const ClassWideState* classWide_;
    std::unique_ptr<eng::Engine> engine_;
    std::shared_ptr<eng::CaptureSink> capture_;
    std::shared_ptr<eng::LogSink> fileSink_;
    std::uint64_t frames_ = 0;
    std::uint64_t stateHash_ = 0;
};

// The log file's first lines: version, renderer and paths.
std::vector<std::string> LogHeader(const Options& options, const std::string& renderer,
                                   const std::filesystem::path& logFile);

}  // namespace app
