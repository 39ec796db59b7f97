#pragma once
#include <exception>
#include <memory>
#include <string>

#include "game/services/IModule.h"

namespace Partnersdk {

// The class-wide facade of the partner SDK: every operation forwards to one platform module, chosen at
// the first use of the run. Operations throw what the module throws.
class Service {
  public:
    static bool Start(const std::string& api_key);
    static void Stop();
    static std::string Identify();
    static bool IsRunning();
    static void OptIn();
    static void OptOut();
    static bool IsOptedIn();
    static void Log();
    static void Mute();

    // Starts a new run of the class (tests run many in one process): the next use chooses the module again.
    static void Reset();

    // Set by the class initialiser: the Android module over the Java bridge, or the empty module where the
    // process has no Java VM.
    static std::unique_ptr<Modules::IModule> module;

  private:
    static Modules::IModule& Module();
    static bool initialised_;
    // A module whose construction failed fails every later use of the run the same way.
    static std::exception_ptr initFailure_;
};

}  // namespace Partnersdk
