#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
enum class DependencyStatus;
}

namespace Partnersdk {

class Controller;

// Start-up order of the services: the partner SDK is settled first, analytics after it, and analytics'
// own start-up events wait for its dependency check. The game's other events go out through here as
// well, and the version seen last is kept so an update can be told.
class InitServiceOnStart : public eng::Component {
  public:
    eng::Ref<Controller> controller;
    bool stopSDKOnStart = false;
    bool AnalyticsEnabled = false;
    bool sendAppUpdateEvent = true;
    bool sendErrorOccurred = true;
    bool sendInternetFailure = true;
    bool sendCrashReported = true;

    static eng::Ref<InitServiceOnStart> instance;

    void Awake() override;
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
