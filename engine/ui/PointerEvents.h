#pragma once
// Pointer events delivered by the EventSystem to components that implement these interfaces. A press
// goes to the top raycast target under the pointer; each event goes to the first enabled component on
// that object or its parents that implements the interface. Positions are screen pixels from the
// bottom-left corner, y up.
#include "engine/math/Vec.h"

namespace eng {

class Object;

struct PointerEventData {
    int pointerId = -1;         // -1 the mouse, else the finger id
    Vec2 position;              // where the pointer is now
    Vec2 pressPosition;         // where it went down
    Object* pressed = nullptr;  // the object that got the press (valid during the call only)
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// A press and a release over the same receiver.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// Moves of a pressed pointer, sent to the receiver that got the press.
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

}  // namespace eng
