/*
 * Turns the button's HandleClick into the Clicked event and registers the type with BaseButton as
 * its base.
 */
#include "game/services/DeclineButton.h"

#include "engine/core/Registry.h"

namespace Partnersdk::Forms::Components {

void DeclineButton::HandleClick() {
    Clicked.Invoke();
}

}  // namespace Partnersdk::Forms::Components

SD_REGISTRATION(RegisterDeclineButton) {
    eng::Register<Partnersdk::Forms::Components::DeclineButton, Partnersdk::Forms::Components::BaseButton>(
        "DeclineButton");
}
