/*
 * Holds the press and selection behaviour that controls share and derives their tint from it.
 * Selection goes through the EventSystem when there is one, and otherwise straight to OnSelect.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

namespace eng {

void Selectable::Select() {
    Engine* e = object().engine();
    if (auto* es = e ? e->Get<EventSystem>() : nullptr)
        es->SetSelectedGameObject(&object());
    else
        OnSelect();
}

Color Selectable::currentTint() const {
    // The order is the precedence: a control both pressed and selected shows pressedColor.
    Color c = !IsInteractable() ? colors.disabledColor
              : pressed_        ? colors.pressedColor
              : selected_       ? colors.highlightedColor
                                : colors.normalColor;
    float m = colors.colorMultiplier;
    // The multiplier scales alpha too.
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    Select();
}

Vec2 Selectable::screenSize() const {
    Engine* e = object().engine();
    auto* es = e ? e->Get<EventSystem>() : nullptr;
    // The fallback lets layout work without an EventSystem.
    return es ? es->screenSize() : EventSystem::kReferenceScreen;
}

}  // namespace eng
