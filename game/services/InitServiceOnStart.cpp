/*
 * Settles the partner service at start-up and then, if enabled, brings up analytics. Start either
 * stops the service and opts out, or runs the controller's InitService and shows the consent
 * object when the user has not opted in. Analytics begins with an asynchronous dependency check
 * whose result reaches OnDependencies, where collection is switched on, the user id set and the
 * start-up events logged. A version kept in the preferences is compared with the current one to
 * report updates. Errors, network failures and crashes go out as single events, each behind its
 * own switch.
 */
#include "game/services/InitServiceOnStart.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/Kits.h"
#include "engine/platform/Application.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Preferences.h"
#include "game/services/Controller.h"
#include "game/services/Service.h"

namespace Partnersdk {

namespace {
// Goes through Ensure on each call, so callers do not depend on Start having run first.
eng::AnalyticsSdk& Analytics(eng::Engine& engine) {
    return eng::Kits::Ensure(engine).analytics();
}
}  // namespace

eng::Ref<InitServiceOnStart> InitServiceOnStart::instance;

void InitServiceOnStart::Awake() {
    if (instance && instance.get() != this) {
        engine().Destroy(&object());
        return;
    }
    instance = this;
}

void InitServiceOnStart::Start() {
    eng::Kits::Ensure(engine());
    log().Info("InitServiceOnStart started!");
    auto* c = controller.get();
    // A missing controller ends start-up here, so analytics is not initialised either, even when
    // it is enabled.
    if (!c) {
        log().Error("Controller reference is not assigned in InitServiceOnStart.");
        return;
    }
    if (stopSDKOnStart) {
        log().Info("Stopping SDK services at startup.");
        // Both calls catch and log their own exceptions in Controller, so a failure in the first
        // does not keep the second or analytics from running.
        c->StopService();
        c->OptOutService();
    } else {
        log().Info("Initializing SDK services.");
        // Catches its own failures and, without opt-in, has already activated the controller's
        // object; the check after it then sets the same object active once more.
        c->InitService();
        // Unguarded: a failing partner library ends the start-up here (the engine logs it).
        ShowConsentIfNecessary();
    }
    if (AnalyticsEnabled)
        InitializeAnalytics();
    else
        log().Info("Analytics is disabled.");
}

void InitServiceOnStart::ShowConsentIfNecessary() {
    if (Service::IsOptedIn()) {
        log().Info("User has already opted in.");
        return;
    }
    log().Info("User has not opted in. Displaying consent window.");
    if (auto* c = controller.get()) c->object().SetActive(true);
}

void InitServiceOnStart::InitializeAnalytics() {
    log().Info("Attempting to initialize analytics...");
    eng::Ref<InitServiceOnStart> self(this);
    Analytics(engine()).CheckAndFixDependenciesAsync([self](eng::DependencyStatus status) {
        // The scene may have gone while the check ran.
        if (auto* me = self.get()) me->OnDependencies(status);
    });
}

// Ends the dependency check. Any status but Available stops here, with collection not switched on
// and no start-up event sent. A failure to get the user id costs only the id: the events below
// still go out.
void InitServiceOnStart::OnDependencies(eng::DependencyStatus status) {
    if (status != eng::DependencyStatus::Available) {
        log().Error(std::string("Failed to resolve analytics dependencies: ") +
                    eng::DependencyStatusName(status));
        return;
    }
    log().Info("Analytics dependencies are available. Initializing analytics...");
    auto& analytics = Analytics(engine());
    analytics.SetAnalyticsCollectionEnabled(true);
    try {
        std::string userId = Service::Identify();
        // EmptyModule returns an empty id, so where that module is in use this branch is taken and
        // no user id is set.
        if (userId.empty()) {
            log().Warning("Service.Identify() returned empty userId.");
        } else {
            analytics.SetUserId(userId);
            log().Info("Analytics userId set to: " + userId);
        }
    } catch (const std::exception& e) {
        log().Error(std::string("Failed to set analytics UserId: ") + e.what());
    }
    // An update is reported ahead of app_open.
    if (sendAppUpdateEvent) TrySendAppUpdate();
    analytics.LogEvent("app_open");
    analytics.LogEvent("custom_event_debug");
    log().Info("Analytics initialized. Events logged: app_open, custom_event_debug.");
}

// Compares the stored version with the current one, then stores the current one. With 1.0 stored
// and 1.1 running it sends app_update from 1.0 to 1.1 and saves 1.1, so the next call finds them
// equal and sends nothing. On a first run nothing is stored, so the version is only saved.
void InitServiceOnStart::TrySendAppUpdate() {
    std::string current = engine().hasApp() ? engine().app().version() : std::string();
    auto* prefs = engine().Get<eng::Preferences>();
    std::string last = prefs ? prefs->GetString("app_version_last_seen") : std::string();
    if (!last.empty() && last != current) {
        std::string os = GetOsName();
        Analytics(engine()).LogEvent(
            "app_update", {{"app_version_old", last}, {"app_version_new", current}, {"os_name", os}});
        log().Info("[Analytics] app_update sent: " + last + " -> " + current + " (" + os + ")");
    }
    SaveCurrentVersion(current);
}

void InitServiceOnStart::SaveCurrentVersion(const std::string& v) {
    auto* prefs = engine().Get<eng::Preferences>();
    // Without preferences nothing is kept, and the next comparison sees an empty last version and
    // reports no update.
    if (!prefs) return;
    prefs->SetString("app_version_last_seen", v);
    prefs->Save();
}

void InitServiceOnStart::LogConsentGiven() {
    log().Info("Logging consent_accepted event to analytics...");
    Analytics(engine()).LogEvent("consent_accepted");
    // If OnDependencies has already reported the update, the stored version equals the current one
    // and this sends no second event.
    if (AnalyticsEnabled && sendAppUpdateEvent) {
        Analytics(engine()).SetAnalyticsCollectionEnabled(true);
        TrySendAppUpdate();
    }
}

// Repeating the call sends no further app_update, because the first one stored the current
// version.
void InitServiceOnStart::ForceCheck_AppUpdate() {
    if (AnalyticsEnabled && sendAppUpdateEvent)
        TrySendAppUpdate();
    else
        log().Info(
            "[Analytics] ForceCheck_AppUpdate skipped (analytics disabled or sendAppUpdateEvent off).");
}

void InitServiceOnStart::LogErrorOccurred(const std::string& errorType, const std::string& message) {
    // The general switch and the event's own must both be on; otherwise neither the event nor the
    // log line is written. The two methods below work the same way.
    if (!AnalyticsEnabled || !sendErrorOccurred) return;
    Analytics(engine()).LogEvent("error_occurred", {{"error_type", errorType}, {"message", message}});
    log().Info("[Analytics] error_occurred: " + errorType + " - " + message);
}

void InitServiceOnStart::LogInternetFailure(const std::string& endpoint, int statusCode) {
    if (!AnalyticsEnabled || !sendInternetFailure) return;
    // The status code goes out as a 64-bit integer, so it stays a number in the event; only the
    // log line turns it into text.
    Analytics(engine()).LogEvent(
        "internet_failure", {{"endpoint", endpoint}, {"status_code", static_cast<std::int64_t>(statusCode)}});
    log().Info("[Analytics] internet_failure: " + endpoint + " (code: " + std::to_string(statusCode) + ")");
}

void InitServiceOnStart::LogCrashReported(const std::string& errorType, const std::string& message) {
    if (!AnalyticsEnabled || !sendCrashReported) return;
    Analytics(engine()).LogEvent("crash_reported", {{"error_type", errorType}, {"message", message}});
    log().Info("[Analytics] crash_reported: " + errorType + " - " + message);
}

}  // namespace Partnersdk

SD_REGISTRATION(RegisterInitServiceOnStart) {
    using Partnersdk::InitServiceOnStart;
    // Of the methods that report events, only the two without arguments are registered as
    // operations.
    eng::Register<InitServiceOnStart>("InitServiceOnStart")
        .Field("controller", &InitServiceOnStart::controller)
        .Field("stopSDKOnStart", &InitServiceOnStart::stopSDKOnStart)
        .Field("AnalyticsEnabled", &InitServiceOnStart::AnalyticsEnabled)
        .Field("sendAppUpdateEvent", &InitServiceOnStart::sendAppUpdateEvent)
        .Field("sendErrorOccurred", &InitServiceOnStart::sendErrorOccurred)
        .Field("sendInternetFailure", &InitServiceOnStart::sendInternetFailure)
        .Field("sendCrashReported", &InitServiceOnStart::sendCrashReported)
        .StaticField("instance", &InitServiceOnStart::instance)
        .Op("LogConsentGiven", &InitServiceOnStart::LogConsentGiven)
        .Op("ForceCheck_AppUpdate", &InitServiceOnStart::ForceCheck_AppUpdate);
}
