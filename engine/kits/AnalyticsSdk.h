#pragma once
// The analytics SDK as the game uses it: an asynchronous dependency check whose continuation comes back
// on the main thread, a collection switch, a user id, and events with string and 64-bit integer
// parameters. Collected events are appended as JSON lines to `<data>/analytics/events.jsonl` (whole lines
// only; a failed append is told once in the log)
//   {"time":"2026-12-22T23:50:01.250Z","user_id":"…","name":"app_update","params":{"app_version_old":"1.0",…}}
// and every request is kept in a capture for tests.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/kits/JsonLines.h"

namespace eng {

class FileOps;
class Log;
class MainThreadDispatcher;

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t> value;
    bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> params;
    std::string userId;
    bool collected = true;  // false when collection was off; such events never reach the file
};

struct AnalyticsSettings {
    // Set: the dependency check reports this instead of looking.
    std::optional<DependencyStatus> forcedStatus;
};

class AnalyticsSdk {
  public:
    // `ops` replaces the write path of the events file (tests).
    AnalyticsSdk(MainThreadDispatcher& dispatcher, std::filesystem::path dataDir, AnalyticsSettings settings,
                 Log* log = nullptr, std::shared_ptr<FileOps> ops = nullptr);

    // Looks on a worker thread whether the SDK can work (its folder in the data folder is writable);
    // `then` runs on the main thread.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
    void SetAnalyticsCollectionEnabled(bool enabled);
    void SetUserId(std::string userId);
    void LogEvent(std::string name);
    void LogEvent(std::string name, std::vector<AnalyticsParameter> params);

    bool collectionEnabled() const { return collection_; }
    const std::string& userId() const { return userId_; }
    // Every event asked for, in order.
    const std::vector<AnalyticsEvent>& capture() const { return capture_; }
    std::vector<std::string> EventNames() const;
    // Every SDK call in order, as text: "SetAnalyticsCollectionEnabled(true)", "SetUserId(…)",
    // "LogEvent(app_open)".
    const std::vector<std::string>& calls() const { return calls_; }
    void ClearCapture();
    const std::filesystem::path& eventsFile() const { return events_.path(); }
    AnalyticsSettings& settings() { return settings_; }

  private:
    void Append(const AnalyticsEvent& e);

    MainThreadDispatcher& dispatcher_;
    std::filesystem::path dataDir_;
    AnalyticsSettings settings_;
    Log* log_;
    JsonLinesFile events_;
    bool collection_ = true;  // on unless switched off, like the SDK's default
    std::string userId_;
    std::vector<AnalyticsEvent> capture_;
    std::vector<std::string> calls_;
};

}  // namespace eng
