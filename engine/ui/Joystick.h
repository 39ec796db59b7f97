#pragma once
// The on-screen joystick: a round base that a finger drags, giving a direction in -1 … 1 on each axis.
// While no finger holds it, it gives the "Horizontal" and "Vertical" input axes instead, so the
// keyboard's arrows and WASD and a game controller's left stick steer through it too; its knob shows
// whichever is in charge.
//   { "type": "Joystick", "fields": { "handle": "Controls/Joystick/Knob", "deadZone": 0.1 } }
// Its object needs a raycast target (an Image) under a canvas with a GraphicRaycaster.
#include <string>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
  public:
    // The knob: a child drawn where the stick points (optional).
    Ref<RectTransform> handle;
    // How far the knob travels, in base radii.
    float handleRange = 1;
    // A drag shorter than this share of the radius reads as the middle.
    float deadZone = 0.1f;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    Vec2 Direction() const;
    bool isHeld() const { return pointer_ != kNone; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDisable() override;
    void LateUpdate() override;

    Joystick() = default;
    // A copy starts let go.
    Joystick(const Joystick& other)
        : Component(other),
          handle(other.handle),
          handleRange(other.handleRange),
          deadZone(other.deadZone),
          horizontalAxis(other.horizontalAxis),
          verticalAxis(other.verticalAxis) {}

  private:
    static constexpr int kNone = -1000;
    void Drag(Vec2 screenPoint);

    int pointer_ = kNone;
    Vec2 dragged_;
};

void RegisterJoystick();

}  // namespace eng
