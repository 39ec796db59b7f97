/*
 * Stands in for an analytics service by keeping requests in memory and writing collected events to
 * a local file. Each setter and LogEvent first notes its call as text, then changes the state or
 * builds an event stamped with the current user id and collection switch. An event reaches the
 * file only if collection was on when it was logged, but the capture receives it either way. The
 * dependency check alone works on another thread, and its answer comes back through the
 * dispatcher. The recorded lists have no lock, so calls belong on one thread.
 */
#include "engine/kits/AnalyticsSdk.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/kits/MainThreadDispatcher.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFile.h"

namespace eng {

namespace {
// Read in both directions, by DependencyStatusName and ParseDependencyStatus, so a new status
// needs just one row here to have a name and be parsed from it.
constexpr std::pair<DependencyStatus, const char*> kStatusNames[] = {
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
};

std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    // The part of the time below a whole second: 1250 ms after the epoch gives 250 here and prints
    // as 1970-01-01T00:00:01.250Z.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    // Fills our own tm, where gmtime would share a static one between threads.
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    for (auto& [s, n] : kStatusNames)
        if (s == status) return n;
    return "UnavailableOther";
}

// The match is exact, including case; any other text gives an empty result, not UnavailableOther.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (auto& [s, n] : kStatusNames)
        if (name == n) return s;
    return std::nullopt;
}

AnalyticsSdk::AnalyticsSdk(MainThreadDispatcher& dispatcher, std::filesystem::path dataDir,
                           AnalyticsSettings settings, Log* log, std::shared_ptr<FileOps> ops)
    : dispatcher_(dispatcher),
      dataDir_(dataDir),
      settings_(settings),
      log_(log),
      events_(DataPath(dataDir, std::filesystem::path("analytics") / "events.jsonl"), "Analytics",
              "events are kept in memory only", log, std::move(ops)) {}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    calls_.push_back("CheckAndFixDependenciesAsync()");
    // The worker gets copies and never touches this object, so the members may change while it
    // runs.
    auto forced = settings_.forcedStatus;
    auto dataDir = dataDir_;
    dispatcher_.RunAsync<DependencyStatus>(
        [forced, dataDir]() {
            // A forced status answers without touching the disk, but still by way of the worker
            // and the dispatcher, so the caller sees the same asynchronous order.
            if (forced) return *forced;
            std::string error;
            // A file of our own that nothing else can be at, in the folder opened without following a link:
            // whatever had the name is removed, not opened.
            const DataPath probe(
                dataDir, std::filesystem::path("analytics") / (".probe-" + std::to_string(::getpid())));
            UniqueFd dir = OpenFolderOf(probe, true, RealFileOps(), error);
            if (!dir) return DependencyStatus::UnavailablePermission;
            const std::string name = probe.name();
            ::unlinkat(dir.get(), name.c_str(), 0);
            int fd =
                ::openat(dir.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            // O_EXCL makes the open fail if the name has reappeared since the unlink. Whatever the
            // cause of a failure, it is reported as a permission problem.
            if (fd < 0) return DependencyStatus::UnavailablePermission;
            ::close(fd);
            ::unlinkat(dir.get(), name.c_str(), 0);
            return DependencyStatus::Available;
        },
        std::move(then));
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    calls_.push_back(std::string("SetAnalyticsCollectionEnabled(") + (enabled ? "true" : "false") + ")");
    collection_ = enabled;
}

void AnalyticsSdk::SetUserId(std::string userId) {
    calls_.push_back("SetUserId(" + userId + ")");
    userId_ = std::move(userId);
}

void AnalyticsSdk::LogEvent(std::string name) {
    LogEvent(std::move(name), {});
}

void AnalyticsSdk::LogEvent(std::string name, std::vector<AnalyticsParameter> params) {
    calls_.push_back("LogEvent(" + name + ")");
    // The user id and the switch are copied in, so a later SetUserId or switch change does not
    // alter events already captured.
    AnalyticsEvent e{std::move(name), std::move(params), userId_, collection_};
    // Written before the move on the next line, which leaves `e` without its contents.
    if (e.collected) Append(e);
    capture_.push_back(std::move(e));
}

std::vector<std::string> AnalyticsSdk::EventNames() const {
    std::vector<std::string> out;
    for (const auto& e : capture_)
        out.push_back(e.name);
    return out;
}

// Forgets the records only; the user id, the collection switch and the events file stay as they
// are.
void AnalyticsSdk::ClearCapture() {
    capture_.clear();
    calls_.clear();
}

void AnalyticsSdk::Append(const AnalyticsEvent& e) {
    // The ordered object keeps parameters in the order given. A name used twice holds the later
    // value in the file, while the capture keeps both.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : e.params)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    // Dumped without indentation, and with line breaks inside strings escaped, so one event is
    // always one line.
    nlohmann::ordered_json line = {
        {"time", UtcNow()}, {"user_id", e.userId}, {"name", e.name}, {"params", params}};
    // Text that is not UTF-8 (it can come from a message parameter) is kept with replacement characters.
    events_.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace eng
