/*
 * Forwards each call to a static method of the partner's Java class, looked up anew through the
 * current bridge. The constructor runs initialize before another method can be called, so start
 * comes after the library has its context and options.
 */
#include "game/services/AndroidModule.h"

#include "engine/platform/JavaBridge.h"

namespace Partnersdk::Modules {

namespace {
eng::JavaClass Partner() {
    return eng::JavaClass(eng::JavaBridge::Current(), AndroidModule::serviceClass);
}
}  // namespace

AndroidModule::AndroidModule() {
    auto vm = eng::JavaBridge::Current();
    // Handles are released in reverse order when this block ends, also when a call throws.
    eng::JavaClass player(vm, eng::JavaBridge::kPlayerClass);
    eng::JavaObject activity = player.GetStatic<eng::JavaObject>("currentActivity");
    // The application context outlives the activity, so the library can keep it without holding on
    // to a closed screen.
    eng::JavaObject context = activity.Call<eng::JavaObject>("getApplicationContext");
    eng::JavaClass partner(vm, serviceClass);
    partner.CallStatic("initialize", context);
    partner.CallStatic("setLaunchOnBoot", true);
    partner.CallStatic("setBackground", true);
}

bool AndroidModule::Start(const std::string& api_key) {
    auto partner = Partner();
    partner.CallStatic("start", api_key);
    // Reports consent, not success: a library that started but is not opted in gives false.
    // IsRunning answers the other question.
    return partner.CallStatic<bool>("isOptedIn");
}

void AndroidModule::Stop() {
    Partner().CallStatic("stop");
}
std::string AndroidModule::Identify() {
    return Partner().CallStatic<std::string>("getId");
}
bool AndroidModule::IsRunning() {
    return Partner().CallStatic<bool>("isRunning");
}
void AndroidModule::OptIn() {
    Partner().CallStatic("optIn");
}
void AndroidModule::OptOut() {
    Partner().CallStatic("optOut");
}
bool AndroidModule::IsOptedIn() {
    return Partner().CallStatic<bool>("isOptedIn");
}
// Turns the library's logging on until Mute; it writes no message itself.
void AndroidModule::Log() {
    Partner().CallStatic("setEnableLogging", true);
}
void AndroidModule::Mute() {
    Partner().CallStatic("setEnableLogging", false);
}

}  // namespace Partnersdk::Modules
