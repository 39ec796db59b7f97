#pragma once
#include "engine/core/Component.h"

namespace eng {
class Button;
}

// The game's own consent window: shown once per run over a full-screen overlay before the play button is
// offered. Survives scene changes; a later copy destroys itself.
class ConsentWindowController : public eng::Component {
  public:
    eng::Ref<eng::Object> consentWindow;
    eng::Ref<eng::Button> backgroundOverlay;
    eng::Ref<eng::Button> closeButton;
    eng::Ref<eng::Button> letsGoButton;
    eng::Ref<eng::Object> playButton;

    static eng::Ref<ConsentWindowController> instance;
    static bool hasShownConsent;

    void Awake() override;

    void ShowConsentWindow();
    void CloseWindow();
    void LetsGo();
    void OnBackgroundOverlayClick();

  private:
    void ActivatePlayButtonIfNecessary();
    void Select(eng::Object* target);
};
