#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
class Engine;
}

// Scenes ask this for adverts and the rate-us link and never talk to the advertising SDK themselves.
// It lives across scene changes; waking is how it counts a run.
class AdManager : public eng::Component {
  public:
    std::string PackageName;
    static eng::Ref<AdManager> _instance;

    // The live facade; when none is registered, the first one in the loaded scenes (null if none).
    static AdManager* Instance(eng::Engine& engine);

    void Awake() override;

    void ShowInterstitial();
    void RequestInterstitial();
    void RateUS();
    void RequestRewarded() {}
    void RequestBanner() {}
    void ShowRewarded() {}
    void ShowBanner() {}
    void HideBanner() {}
    void OnRewardedEarned() {}
    void ShowMoregames() {}

    // The store's details page of an application; the id is percent-encoded, so no text of the scene can
    // add parameters or change the address.
    static std::string StorePageUrl(const std::string& packageName);
};
