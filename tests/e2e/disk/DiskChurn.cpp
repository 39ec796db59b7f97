/*
 * Rewrites the saved values, calls the partner library and logs an event in every frame, so that a
 * process killed at any moment is likely to be in the middle of a write. Start picks up the
 * counter from the saved preferences, and Update derives the values it writes from that counter.
 */
#include "tests/e2e/disk/DiskChurn.h"

#include "engine/core/Registry.h"
#include "engine/kits/Kits.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Preferences.h"

namespace e2e {

namespace {
// A file of several blocks, so that a torn write would show.
const std::string kPadding(1500, 'x');
}  // namespace

void DiskChurn::Start() {
    n = engine().Get<eng::Preferences>()->GetInt("n");
    log().Infof("churn starts after {}", n);
    eng::Kits::Ensure(engine());
    eng::JavaClass player(eng::JavaBridge::Current(), eng::JavaBridge::kPlayerClass);
    eng::JavaClass sdk(eng::JavaBridge::Current(), eng::PartnerLibrary::kClassName);
    sdk.CallStatic("initialize", player.GetStatic<eng::JavaObject>("currentActivity"));
}

void DiskChurn::Update() {
    ++n;
    auto& prefs = *engine().Get<eng::Preferences>();
    // The three values must agree after a restart: for n = 3 they are 3, 1.5 and "v3" followed by
    // 1500 padding characters.
    prefs.SetInt("n", n);
    prefs.SetFloat("half", static_cast<float>(n) * 0.5f);
    prefs.SetString("check", "v" + std::to_string(n) + kPadding);
    eng::JavaClass sdk(eng::JavaBridge::Current(), eng::PartnerLibrary::kClassName);
    // Odd counts opt in and even ones opt out, so the saved count also tells which call came last.
    sdk.CallStatic(n % 2 ? "optIn" : "optOut");
    eng::Kits::Ensure(engine()).analytics().LogEvent("churn", {{"n", std::int64_t{n}}});
    log().Infof("churn {}", n);
}

SD_REGISTRATION(DiskChurnRegistration) {
    eng::Register<DiskChurn>("DiskChurn").Field("n", &DiskChurn::n);
}

}  // namespace e2e
