#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// Opens web pages from the <link="address"> ranges of a label, or, as a URL button, a fixed address.
class TextLinkHandler : public eng::Component, public eng::IPointerClickHandler {
  public:
    eng::Ref<eng::Text> text;
    eng::Ref<eng::Button> button;
    bool isButton = false;
    std::string buttonURL;
    bool hasClicked = false;

    void Awake() override;
    void OnPointerClick(const eng::PointerEventData& data) override;
    void OpenButtonURL();
    // Ends the short block after a button press (a timed call).
    void ResetClick() { hasClicked = false; }

  private:
    void OpenTextLink(const eng::PointerEventData& eventData);
};
