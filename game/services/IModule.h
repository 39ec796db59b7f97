#pragma once
#include <string>

namespace Partnersdk::Modules {

// The platform side of the partner SDK bridge. Operations may throw (a Java exception surfaced by the
// bridge); the caller decides what a failure means.
class IModule {
  public:
    virtual ~IModule() = default;
    virtual bool Start(const std::string& api_key) = 0;
    virtual void Stop() = 0;
    virtual std::string Identify() = 0;
    virtual bool IsRunning() = 0;
    virtual void OptIn() = 0;
    virtual void OptOut() = 0;
    virtual bool IsOptedIn() = 0;
    virtual void Log() = 0;
    virtual void Mute() = 0;
};

}  // namespace Partnersdk::Modules
