#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Button;
class Selectable;

// Marks a window or popup that owns the UI while it is shown. The EventSystem keeps the rule: the shown
// window drawn on top takes the focus onto its first usable control, only it gets presses and the
// selection, the Back key presses its backButton, and when it goes the focus goes back where it was.
//
// A window is shown while this component is enabled on an active object and, when parts are given, at
// least one part is active: popups that keep their root active and show their panels work the same as
// windows that are activated whole. Its area is its object and the parts, with everything below them.
class Modal final : public Component {
  public:
    std::vector<Ref<Object>> parts;
    // The control focused when the window shows, if usable then; otherwise its first usable control.
    Ref<Selectable> firstSelected;
    // What Back presses; empty, or not usable at that moment, means Back does nothing here.
    Ref<Button> backButton;

    bool IsShown() const;
    // The object lies in the window's area.
    bool Contains(const Object& object) const;
    // The control to focus now: the last one focused here, firstSelected, or the first usable one.
    Object* FocusTarget() const;

    void Awake() override;

  private:
    friend class EventSystem;
    Ref<Object> lastFocus_;
};

// An object that can take the focus now: active, with an interactable selectable.
bool CanTakeFocus(const Object* object);

}  // namespace eng
