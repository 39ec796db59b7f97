#pragma once
#include "game/services/IModule.h"

namespace Partnersdk::Modules {

// For platforms without the partner library: does nothing and reports nothing.
class EmptyModule : public IModule {
  public:
    bool Start(const std::string&) override { return false; }
    void Stop() override {}
    std::string Identify() override { return {}; }
    bool IsRunning() override { return false; }
    void OptIn() override {}
    void OptOut() override {}
    bool IsOptedIn() override { return false; }
    void Log() override {}
    void Mute() override {}
};

}  // namespace Partnersdk::Modules
