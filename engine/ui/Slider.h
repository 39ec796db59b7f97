#pragma once
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value between minValue and maxValue, set by code or by pressing and dragging along the slider.
// The fill rectangle's anchors follow the value (it grows from the start edge), the handle sits at it.
class Slider : public Selectable, public IDragHandler {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;  // as loaded; read it with Value()
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    EventOf<float> onValueChanged;

    // The value clamped to the range (and rounded with wholeNumbers).
    float Value() const;
    // Raises onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void Awake() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

  private:
    float Clean(float v) const;
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
};

}  // namespace eng
