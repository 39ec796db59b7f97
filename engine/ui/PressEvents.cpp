/*
 * Merges the presses of several fingers into one press and one release by keeping the ids of those
 * that are down. Events are raised only when that list stops or starts being empty.
 */
#include "engine/ui/PressEvents.h"

#include <algorithm>

#include "engine/core/Registry.h"

namespace eng {

void PressEvents::OnPointerDown(const PointerEventData& data) {
    // A repeated press of one id is stored once, so a single release removes it.
    if (std::find(pointers_.begin(), pointers_.end(), data.pointerId) != pointers_.end()) return;
    pointers_.push_back(data.pointerId);
    if (pointers_.size() == 1) onPress.Invoke();
}

void PressEvents::OnPointerUp(const PointerEventData& data) {
    auto it = std::find(pointers_.begin(), pointers_.end(), data.pointerId);
    if (it == pointers_.end()) return;
    pointers_.erase(it);
    if (pointers_.empty()) onRelease.Invoke();
}

// A hidden button cannot be let go of, so hiding it lets go.
void PressEvents::OnDisable() {
    if (pointers_.empty()) return;
    // Cleared before the event, so listeners see isHeld() false and a later lift raises no second
    // release.
    pointers_.clear();
    onRelease.Invoke();
}

void RegisterPressEvents() {
    Register<PressEvents>("PressEvents")
        .Field("onPress", &PressEvents::onPress)
        .Field("onRelease", &PressEvents::onRelease);
}

}  // namespace eng
