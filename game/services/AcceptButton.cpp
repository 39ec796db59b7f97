/*
 * Passes the click heard by the base class on to the listeners of Clicked, such as the form's
 * accept handler.
 */
#include "game/services/AcceptButton.h"

#include "engine/core/Registry.h"

namespace Partnersdk::Forms::Components {

void AcceptButton::HandleClick() {
    Clicked.Invoke();
}

}  // namespace Partnersdk::Forms::Components

SD_REGISTRATION(RegisterAcceptButton) {
    eng::Register<Partnersdk::Forms::Components::AcceptButton, Partnersdk::Forms::Components::BaseButton>(
        "AcceptButton");
}
