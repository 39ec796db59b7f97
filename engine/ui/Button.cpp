/*
 * Raises onClick for a press, provided the button is interactable then.
 */
#include "engine/ui/Button.h"

namespace eng {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace eng
