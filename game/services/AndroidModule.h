#pragma once
#include "game/services/IModule.h"

namespace Partnersdk::Modules {

// The partner library on Android, through the engine's Java bridge. Making one initialises the library
// with the options the game wants. No Java handle outlives its call, even one that throws, so a failing
// call leaks nothing on the Java side.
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
