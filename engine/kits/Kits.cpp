#include "engine/kits/Kits.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/kits/MainThreadDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Preferences.h"

namespace eng {

namespace {
// A variable set to an empty text counts as unset, so it keeps the base value and is not reported
// as an error.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}
}  // namespace

KitSettings KitSettings::FromEnvironment(KitSettings s, std::vector<std::string>& errors) {
    if (const char* v = Env("SD_JAVA")) {
        std::string t = v;
        if (t == "off" || t == "0")
            s.javaVm = false;
        else if (t == "on" || t == "1")
            s.javaVm = true;
        else
            errors.push_back("SD_JAVA: expected on or off, found \"" + t + "\"");
    }
    if (const char* v = Env("SD_PARTNER_FAIL")) {
        std::string t = v;
        if (t == "missing") {
            s.partner.failure = PartnerLibrarySettings::Failure::MissingLibrary;
        } else if (t == "none") {
            // Both missing and none consist of letters, so they have to be tested before the
            // branch that takes such a word as a method name.
            s.partner.failure = PartnerLibrarySettings::Failure::None;
        } else if (t.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") ==
                   std::string::npos) {
            s.partner.failure = PartnerLibrarySettings::Failure::ThrowingMethod;
            s.partner.failingMethod = t;
        } else {
            errors.push_back("SD_PARTNER_FAIL: expected missing, none or a method name, found \"" + t + "\"");
        }
    }
    if (const char* v = Env("SD_PARTNER_ID_SEED")) {
        char* end = nullptr;
        unsigned long long n = std::strtoull(v, &end, 10);
        // Trailing text is refused: 12x stops at the x. Zero is refused because NewId takes a seed
        // of 0 to mean random ids.
        if (end && *end == 0 && n > 0)
            s.partner.idSeed = n;
        else
            errors.push_back(std::string("SD_PARTNER_ID_SEED: expected a positive whole number, found \"") +
                             v + "\"");
    }
    if (const char* v = Env("SD_ANALYTICS_STATUS")) {
        if (auto st = ParseDependencyStatus(v))
            s.analytics.forcedStatus = st;
        else
            errors.push_back(std::string("SD_ANALYTICS_STATUS: unknown status \"") + v + "\"");
    }
    if (const char* v = Env("SD_ADVERT_SECONDS")) {
        char* end = nullptr;
        float f = std::strtof(v, &end);
        // The range test also turns away nan, for which both comparisons are false, and inf, which
        // is above 600.
        if (end && *end == 0 && f >= 0 && f <= 600)
            s.ads.advertSeconds = f;
        else
            errors.push_back(std::string("SD_ADVERT_SECONDS: expected seconds from 0 to 600, found \"") + v +
                             "\"");
    }
    return s;
}

Kits& Kits::Install(Engine& engine, KitSettings settings) {
    if (auto* k = engine.Get<Kits>()) return *k;
    auto kits = std::make_shared<Kits>(engine, std::move(settings));
    // The partner library's state on the disk as the app goes away, as the library does on a device.
    if (engine.hasApp())
        engine.app().lifecycle().Listen(kits, AppLifecycle::kSaving, [k = kits.get()](AppChange change) {
            if (change == AppChange::Away && k->partner()) k->partner()->SaveNow();
        });
    return engine.Set(std::move(kits));
}

Kits& Kits::Ensure(Engine& engine) {
    if (auto* k = engine.Get<Kits>()) return *k;
    std::vector<std::string> errors;
    KitSettings s = KitSettings::FromEnvironment({}, errors);
    for (const auto& e : errors)
        engine.log().Error("Kit settings: " + e);
    return Install(engine, std::move(s));
}

Kits::Kits(Engine& engine, KitSettings settings) : settings_(std::move(settings)) {
    if (settings_.dataDir.empty()) {
        if (auto* prefs = engine.Get<Preferences>())
            settings_.dataDir = prefs->filePath().parent_path();
        else
            settings_.dataDir = DefaultDataFolder();
    }
    dispatcher_ = &MainThreadDispatcher::Install(engine);
    if (settings_.javaVm) {
        bridge_ = std::make_shared<JavaBridge>();
        partner_ = std::make_unique<PartnerLibrary>(settings_.dataDir, settings_.partner, &engine.log(),
                                                    settings_.fileOps);
        // The class is defined before the bridge is attached, so it is in place by the time the
        // bridge can be found.
        partner_->Install(bridge_);
        JavaBridge::Attach(bridge_);
    }
    analytics_ = std::make_unique<AnalyticsSdk>(*dispatcher_, settings_.dataDir, settings_.analytics,
                                                &engine.log(), settings_.fileOps);
    ads_ = std::make_unique<AdsSdk>(engine, settings_.ads);
}

Kits::~Kits() {
    // Runs before the members are destroyed. partner_ is declared after bridge_ and so goes first,
    // which lets its destructor still reach the bridge to remove its class.
    if (bridge_) JavaBridge::Detach(bridge_.get());
}

}  // namespace eng
