#pragma once
#include "engine/core/Component.h"

namespace eng {
class Button;
}

// The game's own consent window. It only gates the play button (no partner call), and it outlives scene
// changes so that one answer holds for the whole run; a second copy removes itself.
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
