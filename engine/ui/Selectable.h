#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

// The tints a selectable gives its target graphic.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

// Base of the UI controls that can be selected: buttons, sliders, scroll bars, input fields. The
// EventSystem's selected object is the focused one; its selectables are told OnSelect and OnDeselect and
// draw highlighted in between. A press on an interactable selectable selects it.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    bool interactable = true;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Makes this object the EventSystem's selected object (or just draws it selected without one).
    void Select();
    virtual void OnSelect() { selected_ = true; }
    // Also called by navigation code that moves the highlight by hand.
    virtual void OnDeselect() { selected_ = false; }
    bool highlighted() const { return selected_; }
    bool pressed() const { return pressed_; }
    // The tint of the target graphic in the current state.
    Color currentTint() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override { pressed_ = false; }
    void OnDisable() override { pressed_ = false; }

  protected:
    // The screen size the EventSystem lays the UI out for.
    Vec2 screenSize() const;

  private:
    bool selected_ = false;
    bool pressed_ = false;
};

}  // namespace eng
