#pragma once
// Press and release of a UI object as events: for hold-to-act buttons (a throttle pedal on a touch
// screen) that must know when the finger goes down and when it comes up, not just a click. Several
// fingers may hold it; it is released when the last one lifts, or when it is disabled.
//   { "type": "PressEvents", "fields": {
//       "onPress":   [{ "target": "Canvas/Bike", "op": "BikeAccelForward", "arg": 1.0 }],
//       "onRelease": [{ "target": "Canvas/Bike", "op": "BikeAccelForward", "arg": 0.0 }] } }
// Its object needs a raycast target (an Image) under a canvas with a GraphicRaycaster, as a button does.
#include <vector>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class PressEvents : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    Event onPress;
    Event onRelease;

    bool isHeld() const { return !pointers_.empty(); }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDisable() override;

    PressEvents() = default;
    // A copy starts released.
    PressEvents(const PressEvents& other)
        : Component(other), onPress(other.onPress), onRelease(other.onRelease) {}

  private:
    std::vector<int> pointers_;
};

void RegisterPressEvents();

}  // namespace eng
