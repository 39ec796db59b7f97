/*
 * Forwards static calls to one module built at first use: AndroidModule when there is a Java
 * bridge, EmptyModule otherwise. Module keeps either the result or the exception of that one
 * attempt, and Reset clears both.
 */
#include "game/services/Service.h"

#include "engine/platform/JavaBridge.h"
#include "game/services/AndroidModule.h"
#include "game/services/EmptyModule.h"

namespace Partnersdk {

std::unique_ptr<Modules::IModule> Service::module;
bool Service::initialised_ = false;
std::exception_ptr Service::initFailure_;

Modules::IModule& Service::Module() {
    if (!initialised_) {
        // Set before the attempt, so a constructor that throws is not run again by the next call.
        initialised_ = true;
        try {
            if (eng::JavaBridge::Current())
                module = std::make_unique<Modules::AndroidModule>();
            else
                module = std::make_unique<Modules::EmptyModule>();
        } catch (...) {
            initFailure_ = std::current_exception();
        }
    }
    // The first failing call comes through here too and throws like the later ones; past this line
    // module is not null.
    if (initFailure_) std::rethrow_exception(initFailure_);
    return *module;
}

void Service::Reset() {
    module.reset();
    initialised_ = false;
    initFailure_ = nullptr;
}

bool Service::Start(const std::string& api_key) {
    return Module().Start(api_key);
}
void Service::Stop() {
    Module().Stop();
}
std::string Service::Identify() {
    return Module().Identify();
}
bool Service::IsRunning() {
    return Module().IsRunning();
}
void Service::OptIn() {
    Module().OptIn();
}
void Service::OptOut() {
    Module().OptOut();
}
bool Service::IsOptedIn() {
    return Module().IsOptedIn();
}
void Service::Log() {
    Module().Log();
}
void Service::Mute() {
    Module().Mute();
}

}  // namespace Partnersdk
