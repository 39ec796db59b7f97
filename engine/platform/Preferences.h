#pragma once
// The player's progress and settings: int, float and string values under string keys, in one versioned
// file in the data folder. Every frame that changed something ends with an atomic replace of the file;
// so does Save().
//
//   auto& prefs = eng::Preferences::Install(engine, dataFolder);
//   prefs.SetInt("Totalcash", prefs.GetInt("Totalcash") + 250);
//
// The file, `<data folder>/prefs.json`, mode 0600:
//   {"format": 1, "ints": {"Totalcash": 1250}, "floats": {"volume": 0.5}, "strings": {"myName": "Anna"}}
// Floats that are not finite are written "NaN", "Infinity", "-Infinity".
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFile.h"

namespace eng {

class Log;

class Preferences : public System {
  public:
    using Value = std::variant<int, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;
    static constexpr int kFormat = 1;
    static constexpr const char* kFileName = "prefs.json";
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // Reads `<folder>/prefs.json` (creating the folder). A file that cannot be read is set aside under a
    // new name, an error names it, and the store starts empty. `ops` replaces the write path (tests).
    Preferences(std::filesystem::path folder, Log& log, std::shared_ptr<FileOps> ops = nullptr);
    ~Preferences() override;  // writes what is still unsaved
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Creates the store, registers it as a service and as a system (saving at the end of the frame).
    static Preferences& Install(Engine& engine, const std::filesystem::path& folder,
                                std::shared_ptr<FileOps> ops = nullptr);

    bool HasKey(std::string_view key) const;
    // A missing key, or one holding another type, gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // A key holds one value; setting another type replaces it.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes now (the flush). False when the write failed: the previous file stays, an error is logged,
    // and the next change tries again.
    bool Save();
    // Something changed since the last good write.
    bool dirty() const { return dirty_ || retry_; }
    const std::filesystem::path& filePath() const { return file_; }
    const Entries& entries() const { return entries_; }

    // System hook: the end-of-frame write.
    void EndOfFrame() override;

    // The file's text and back; Parse gives false with `error` set for anything but one complete,
    // well-formed state.
    static std::string Serialize(const Entries& entries);
    static bool Parse(std::string_view text, Entries& out, std::string& error);

  private:
    void Load();
    void SetAside(const std::string& reason);
    void Changed();

    std::filesystem::path folder_, file_;
    Log& log_;
    std::shared_ptr<FileOps> ops_;
    Entries entries_;
    bool dirty_ = false;
    bool retry_ = false;    // the last write failed; the next change tries again
    bool writable_ = true;  // false when an unreadable file could not be set aside
    FailureNote saveFailure_;
    Engine* engine_ = nullptr;
};

}  // namespace eng
