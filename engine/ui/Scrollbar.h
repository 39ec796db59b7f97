#pragma once
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

enum class ScrollbarDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A scroll position 0..1 with a handle that covers `size` of the track; pressing or dragging on the
// track moves the handle's centre to the pointer. numberOfSteps > 1 snaps to that many positions.
class Scrollbar : public Selectable, public IDragHandler {
  public:
    float value = 0;
    float size = 0.2f;
    int numberOfSteps = 0;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    Ref<RectTransform> handleRect;
    EventOf<float> onValueChanged;

    float Value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float Size() const;

    void Awake() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

  private:
    float Clean(float v) const;
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
};

}  // namespace eng
