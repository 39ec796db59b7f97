/*
 * Keeps a number within a range and ties it to the pointer, the fill and the handle through a
 * normalized position from 0 to 1. A press or drag becomes that position, then a value, which
 * SetValue cleans, stores, shows and, if it differs, announces. UpdateVisuals goes the other way
 * and writes only anchors along the slider's axis.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Slider::Clean(float v) const {
    // The ends may come in either order, but std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::Value() const {
    return Clean(value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clean(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float before = Value();
    SetValueWithoutNotify(v);
    if (value != before) onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero below.
    if (maxValue == minValue) return 0;
    // A falling range works as well: from 10 to 0, value 2.5 gives -7.5 / -10 = 0.75.
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::Awake() {
    value = Clean(value);
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& data) {
    // The base marks the press and selects the control before the value changes.
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::SetFromPointer(Vec2 screen) {
    UiNode node = NodeOf(object(), screenSize());
    Vec2 p = node.ToLocal(screen);
    const Rect& r = node.local;
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // A pointer dragged past an end gives a result outside 0..1, which SetNormalizedValue clamps.
    float n = horizontal ? (r.width != 0 ? (p.x - r.x) / r.width : 0)
                         : (r.height != 0 ? (p.y - r.y) / r.height : 0);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    // The fill stays attached to the start edge: at 0.25 it covers 0 to 0.25, or 0.75 to 1 when
    // reversed.
    if (RectTransform* f = fillRect.get()) {
        set(f->anchorMin, reversed ? 1 - n : 0);
        set(f->anchorMax, reversed ? 1 : n);
    }
    if (RectTransform* h = handleRect.get()) {
        // Both anchors get the same point, so the handle's length along the axis comes from its
        // sizeDelta alone.
        float at = reversed ? 1 - n : n;
        set(h->anchorMin, at);
        set(h->anchorMax, at);
    }
}

}  // namespace eng
