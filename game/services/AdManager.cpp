/*
 * Keeps one facade alive across scenes, counts runs in the preferences, and passes interstitials
 * to the kits' advert object and the rating link to the platform. A copy that wakes while another
 * holds _instance destroys itself before it reaches the counter, so returning to a scene that
 * contains one does not count a new run.
 */
#include "game/services/AdManager.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/Kits.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"

eng::Ref<AdManager> AdManager::_instance;

AdManager* AdManager::Instance(eng::Engine& engine) {
    if (!_instance) _instance = engine.FindObjectOfType<AdManager>();
    return _instance.get();
}

void AdManager::Awake() {
    // Instance may have stored this very object before it woke, so only a different one makes this
    // a duplicate.
    if (_instance && _instance.get() != this) {
        engine().Destroy(&object());
        return;
    }
    _instance = this;
    engine().DontDestroyOnLoad(&object());
    // The advertising SDK's front object is there before anyone asks it for an advert.
    eng::Kits::Ensure(engine());
    auto* prefs = engine().Get<eng::Preferences>();
    if (!prefs) return;
    // Writing back a 0 leaves the value as it was but makes sure the key is stored.
    if (prefs->GetInt("sessioncount") == 0) prefs->SetInt("sessioncount", 0);
    if (prefs->GetInt("Rateclick") == 0) prefs->SetInt("Rateclick", 0);
    prefs->SetInt("sessioncount", prefs->GetInt("sessioncount") + 1);
}

void AdManager::ShowInterstitial() {
    eng::Kits::Ensure(engine()).ads().ShowInterstitial();
    Invoke("RequestInterstitial", 2.0f);
    log().Error("Show Ad");
}

void AdManager::RequestInterstitial() {
    CancelInvoke("RequestInterstitial");
}

std::string AdManager::StorePageUrl(const std::string& packageName) {
    static const char* hex = "0123456789ABCDEF";
    std::string id;
    // Unsigned, so that bytes above 127 are valid for isalnum and c >> 4 stays within the 16
    // digits.
    for (unsigned char c : packageName) {
        // These characters pass unchanged; others become % and two hex digits, high half first: a
        // space, 0x20, gives %20.
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            id += static_cast<char>(c);
        } else {
            id += '%';
            id += hex[c >> 4];
            id += hex[c & 15];
        }
    }
    return "https://play.google.com/store/apps/details?id=" + id;
}

void AdManager::RateUS() {
    engine().app().OpenURL(StorePageUrl(PackageName));
    // Records that the page was asked for; whether the player left a rating is not known here.
    if (auto* prefs = engine().Get<eng::Preferences>()) prefs->SetInt("Rateclick", 1);
}

SD_REGISTRATION(RegisterAdManager) {
    // The kits live in a static library; their scene types are registered with the game's.
    eng::RegisterKitTypes();
    eng::Register<AdManager>("AdManager")
        .Field("PackageName", &AdManager::PackageName)
        .StaticField("_instance", &AdManager::_instance)
        .Op("ShowInterstitial", &AdManager::ShowInterstitial)
        .Op("RequestInterstitial", &AdManager::RequestInterstitial)
        .Op("RateUS", &AdManager::RateUS)
        .Op("RequestRewarded", &AdManager::RequestRewarded)
        .Op("RequestBanner", &AdManager::RequestBanner)
        .Op("ShowRewarded", &AdManager::ShowRewarded)
        .Op("ShowBanner", &AdManager::ShowBanner)
        .Op("HideBanner", &AdManager::HideBanner)
        .Op("OnRewardedEarned", &AdManager::OnRewardedEarned)
        .Op("ShowMoregames", &AdManager::ShowMoregames);
}
