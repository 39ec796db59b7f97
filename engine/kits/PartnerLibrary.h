#pragma once
// The partner SDK's Java library as it behaves on a device, for desktop and test runs: the class
// `com.partnersdk.PartnerSdk` with its static methods, defined on the Java-bridge stand-in. It keeps the
// user's opt-in, its running flag and its id in `<data>/partnersdk/state.json` (replaced atomically, like
// the preferences; a damaged one is set aside and the library starts as a new install), appends every call to
// `<data>/partnersdk/calls.jsonl` (the API key written redacted) and keeps the calls of this run in memory.
// It can be told to fail: the library missing from the package, or one method throwing.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/kits/JsonLines.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/JavaBridge.h"

namespace eng {

class Log;

struct PartnerLibrarySettings {
    enum class Failure { None, MissingLibrary, ThrowingMethod };
    Failure failure = Failure::None;
    std::string failingMethod;  // with ThrowingMethod: "isRunning", "start", ...
    // 0: a fresh random id per install; otherwise ids are derived from it (replayable runs).
    std::uint64_t idSeed = 0;
};

struct PartnerCall {
    std::string method;
    std::vector<std::string> args;  // as text; the API key redacted
    bool threw = false;
    bool operator==(const PartnerCall&) const = default;
};

class PartnerLibrary {
  public:
    static constexpr const char* kClassName = "com.partnersdk.PartnerSdk";
    static constexpr const char* kRedacted = "<redacted>";
    static constexpr std::size_t kMaxStateBytes = 4096;  // the real state is about 100 bytes

    // `ops` replaces the write path of its files (tests).
    PartnerLibrary(std::filesystem::path dataDir, PartnerLibrarySettings settings, Log* log = nullptr,
                   std::shared_ptr<FileOps> ops = nullptr);
    // Removes its class from the bridge it was installed on.
    ~PartnerLibrary();
    PartnerLibrary(const PartnerLibrary&) = delete;
    PartnerLibrary& operator=(const PartnerLibrary&) = delete;
    // Defines the class on the bridge (unless the library is set to be missing).
    void Install(const std::shared_ptr<JavaBridge>& bridge);

    // This run's calls, in order.
    const std::vector<PartnerCall>& calls() const { return callLog_; }
    void ClearCalls() { callLog_.clear(); }
    std::vector<std::string> CallNames() const;

    bool initialized() const { return initialized_; }
    bool optedIn() const { return state_.optedIn; }
    bool running() const { return state_.running; }
    bool launchOnBoot() const { return launchOnBoot_; }
    bool background() const { return background_; }
    bool loggingEnabled() const { return logging_; }
    const std::string& id() const { return state_.id; }
    // Writes the state now (the app goes to the background); nothing before the library was initialised.
    void SaveNow();
    // Whether the last start() was given exactly this key (the key itself is never stored or shown).
    bool LastKeyWas(std::string_view key) const;

    const std::filesystem::path& stateFile() const { return stateFile_; }
    const std::filesystem::path& callsFile() const { return calls_.path(); }
    PartnerLibrarySettings& settings() { return settings_; }

  private:
    struct State {
        bool optedIn = false;
        bool running = false;
        std::string id;
    };
    JavaValue Run(const std::string& method, const std::vector<JavaValue>& args,
                  std::vector<std::string> shownArgs, const std::function<JavaValue()>& body);
    void RequireInitialized(const std::string& method) const;
    static bool ParseState(std::string_view text, State& out, std::string& error);
    void LoadState();
    void SaveState();
    void AppendCall(const PartnerCall& call);
    std::string NewId();

    DataPath stateData_;  // partnersdk/state.json below the data folder
    std::filesystem::path stateFile_;
    PartnerLibrarySettings settings_;
    Log* log_;
    std::shared_ptr<FileOps> ops_;
    JsonLinesFile calls_;
    State state_;
    bool unsaved_ = false;  // the last write of the state failed; the next call tries again
    bool writable_ = true;  // false when a damaged state could not be set aside
    FailureNote saveFailure_;
    bool initialized_ = false, launchOnBoot_ = false, background_ = false, logging_ = false;
    std::size_t keyHash_ = 0;
    bool keyGiven_ = false;
    std::vector<PartnerCall> callLog_;
    std::weak_ptr<JavaBridge> bridge_;
};

}  // namespace eng
