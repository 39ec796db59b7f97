/*
 * Tells whether a window is up, whether an object belongs to it and which control should take the
 * focus. Nothing is stored as open or closed: each answer is worked out at the call from the
 * active state of the object, its canvas and its parts. Awake must run for the EventSystem to know
 * the window.
 */
#include "engine/ui/Modal.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace eng {

bool CanTakeFocus(const Object* object) {
    // An object waiting to be destroyed is refused even while it is still active.
    if (!object || !object->activeInHierarchy() || object->destroyRequested()) return false;
    for (const Selectable* s : object->GetComponents<Selectable>())
        if (s->IsInteractable()) return true;
    return false;
}

void Modal::Awake() {
    EventSystem::Install(engine()).AddModal(*this);
}

bool Modal::IsShown() const {
    if (!isActiveAndEnabled() || object().destroyRequested()) return false;
    // A hidden canvas shows nothing, so its windows are not up either.
    if (const Canvas* canvas = object().GetComponentInParent<Canvas>(); canvas && !canvas->IsShown())
        return false;
    if (parts.empty()) return true;
    // Empty references are skipped, so a list whose parts are all gone means not shown, unlike an
    // empty list.
    for (const auto& part : parts)
        if (part && part->activeInHierarchy()) return true;
    return false;
}

bool Modal::Contains(const Object& o) const {
    if (o.transform().IsChildOf(transform())) return true;
    for (const auto& part : parts)
        if (part && o.transform().IsChildOf(part->transform())) return true;
    return false;
}

// The order of the steps is the priority, and null means that nothing here is usable now.
Object* Modal::FocusTarget() const {
    if (CanTakeFocus(lastFocus_.get())) return lastFocus_.get();
    if (Selectable* first = firstSelected.get(); first && first->IsInteractable()) return &first->object();
    for (Selectable* s : object().GetComponentsInChildren<Selectable>())
        if (s->IsInteractable()) return &s->object();
    for (const auto& part : parts) {
        if (!part || part->transform().IsChildOf(transform())) continue;  // searched above
        for (Selectable* s : part->GetComponentsInChildren<Selectable>())
            if (s->IsInteractable()) return &s->object();
    }
    return nullptr;
}

}  // namespace eng
