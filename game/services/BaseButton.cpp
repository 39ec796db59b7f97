/*
 * Links the UI button on the same object to HandleClick, which derived buttons define. Awake must
 * find the button before OnEnable can listen to it, and OnDisable removes that listener by its
 * stored id.
 */
#include "game/services/BaseButton.h"

#include "engine/core/Registry.h"
#include "engine/ui/Button.h"

namespace Partnersdk::Forms::Components {

void BaseButton::Awake() {
    button = GetComponent<eng::Button>();
}

void BaseButton::OnEnable() {
    auto* b = button.get();
    if (!b) return;
    // The listener tests a Ref, so a click after this component is gone does nothing.
    eng::Ref<BaseButton> self(this);
    listener_ = b->onClick.AddListener([self] {
        if (self) self->HandleClick();
    });
}

void BaseButton::OnDisable() {
    if (auto* b = button.get(); b && listener_) b->onClick.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace Partnersdk::Forms::Components

SD_REGISTRATION(RegisterBaseButton) {
    using Partnersdk::Forms::Components::BaseButton;
    eng::Register<BaseButton>("BaseButton")
        .Field("Clicked", &BaseButton::Clicked)
        .Field("button", &BaseButton::button);
}
