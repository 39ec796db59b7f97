#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
enum class DependencyStatus;
}

namespace Partnersdk {

class Controller;

// Before its first frame: drives the partner SDK (stop and opt out, or start and ask for consent), then
// starts the analytics SDK, whose dependency check sends the start-up events later. Also sends the
// game's other analytics events and keeps the last seen application version to detect updates.
class InitServiceOnStart : public eng::Component {
  public:
    eng::Ref<Controller> controller;
    bool stopSDKOnStart = false;
    bool AnalyticsEnabled = false;
    bool sendAppUpdateEvent = true;
    bool sendErrorOccurred = true;
    bool sendInternetFailure = true;
    bool sendCrashReported = true;

    void Start() override;

    void LogConsentGiven();
    void ForceCheck_AppUpdate();
    void LogErrorOccurred(const std::string& errorType, const std::string& message);
    void LogInternetFailure(const std::string& endpoint, int statusCode);
    void LogCrashReported(const std::string& errorType, const std::string& message);

  private:
    void ShowConsentIfNecessary();
    void InitializeAnalytics();
    void OnDependencies(eng::DependencyStatus status);
    void TrySendAppUpdate();
    void SaveCurrentVersion(const std::string& v);
    static std::string GetOsName() { return "Android"; }
};

}  // namespace Partnersdk
