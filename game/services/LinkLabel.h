#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace eng {
class Text;
}

namespace Partnersdk::Forms::Components {

// A label of the consent form whose <link="address"> ranges open web pages when clicked.
class LinkLabel : public eng::Component, public eng::IPointerClickHandler {
  public:
    eng::Ref<eng::Text> text;

    void Awake() override;
    void OnPointerClick(const eng::PointerEventData& data) override;
};

}  // namespace Partnersdk::Forms::Components
