#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

// A push button: a click (press and release over it) raises onClick when it is interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    Event onClick;

    // What a click does: raises onClick if the button is active, enabled and interactable.
    void Press();
    void OnPointerClick(const PointerEventData& data) override { Press(); }
};

}  // namespace eng
