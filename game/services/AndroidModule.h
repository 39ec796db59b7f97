#pragma once
#include "game/services/IModule.h"

namespace Partnersdk::Modules {

// Calls the partner library's Java class through the engine's Java bridge. Construction initialises the
// library (application context, launch on boot, background); every operation takes a fresh handle to the
// class for its own call and releases it before returning, also when the call throws.
class AndroidModule : public IModule {
  public:
    static constexpr const char* serviceClass = "com.partnersdk.PartnerSdk";

    AndroidModule();  // throws eng::JavaException
    bool Start(const std::string& api_key) override;
    void Stop() override;
    std::string Identify() override;
    bool IsRunning() override;
    void OptIn() override;
    void OptOut() override;
    bool IsOptedIn() override;
    void Log() override;
    void Mute() override;
};

}  // namespace Partnersdk::Modules
