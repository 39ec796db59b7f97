/*
 * Keeps a scroll position and converts it to and from places on the track. Presses and drags go
 * through SetFromPointer to SetValue, which cleans, stores, redraws and then notifies;
 * UpdateVisuals makes the opposite conversion into handle anchors. Both conversions use 1 -
 * Size(), the share of the track the handle can travel, and must stay matched.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Scrollbar::Clean(float v) const {
    // Replaced first because std::clamp leaves NaN as it is.
    if (std::isnan(v)) v = 0;
    v = std::clamp(v, 0.0f, 1.0f);
    // Five steps have four gaps: 0.3 * 4 = 1.2 rounds to 1 and gives 0.25.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    return v;
}

float Scrollbar::Value() const {
    return Clean(value);
}
float Scrollbar::Size() const {
    return std::isnan(size) ? 0 : std::clamp(size, 0.0f, 1.0f);
}

void Scrollbar::SetValueWithoutNotify(float v) {
    value = Clean(v);
    UpdateVisuals();
}

void Scrollbar::SetValue(float v) {
    float before = Value();
    SetValueWithoutNotify(v);
    if (value != before) onValueChanged.Invoke(value);
}

void Scrollbar::Awake() {
    value = Clean(value);
    UpdateVisuals();
}

void Scrollbar::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data.position);
}

void Scrollbar::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void Scrollbar::SetFromPointer(Vec2 screen) {
    UiNode node = NodeOf(object(), screenSize());
    Vec2 p = node.ToLocal(screen);
    const Rect& r = node.local;
    bool horizontal =
        direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft;
    float n = horizontal ? (r.width != 0 ? (p.x - r.x) / r.width : 0)
                         : (r.height != 0 ? (p.y - r.y) / r.height : 0);
    if (direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom)
        n = 1 - n;
    float s = Size();
    // With size 0.2, a pointer at 0.5 gives (0.5 - 0.1) / 0.8 = 0.5. A handle that fills the track
    // cannot travel, so the value is 0 and nothing is divided by zero.
    SetValue(s < 1 ? (n - s / 2) / (1 - s) : 0);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    float s = Size(), start = Value() * (1 - s);
    bool horizontal =
        direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft;
    bool reversed =
        direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
    // Value 0.25 with size 0.2 starts at 0.2; reversed, it starts at 1 - 0.2 - 0.2 = 0.6.
    if (reversed) start = 1 - start - s;
    (horizontal ? h->anchorMin.x : h->anchorMin.y) = start;
    (horizontal ? h->anchorMax.x : h->anchorMax.y) = start + s;
}

}  // namespace eng
