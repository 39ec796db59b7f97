// The EventSystem's windows: which one is on top, where the focus goes when that changes, and what may
// take the selection meanwhile.
#include <algorithm>
#include <climits>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Modal.h"

namespace eng {

namespace {

// Where a window comes in the drawing: its root canvas's order, that canvas's place among the canvases,
// then the path of sibling indices down to the window (a deeper or later object draws later).
struct DrawKey {
    int order = INT_MIN;
    std::size_t canvas = 0;
    std::vector<int> path;
    bool operator<(const DrawKey& o) const {
        if (order != o.order) return order < o.order;
        if (canvas != o.canvas) return canvas < o.canvas;
        return path < o.path;
    }
};

DrawKey KeyOf(Engine& engine, const Modal& modal) {
    DrawKey key;
    const Object* root = &modal.object();
    if (const Canvas* canvas = modal.object().GetComponentInParent<Canvas>()) {
        const Canvas& top = canvas->rootCanvas();
        key.order = top.sortingOrder;
        const auto& all = engine.allComponents();
        key.canvas = static_cast<std::size_t>(std::find(all.begin(), all.end(), &top) - all.begin());
        root = &top.object();
    } else {
        while (root->parent())
            root = root->parent();
    }
    for (const Object* o = &modal.object(); o && o != root; o = o->parent())
        key.path.push_back(o->transform().GetSiblingIndex());
    std::reverse(key.path.begin(), key.path.end());
    return key;
}

}  // namespace

void EventSystem::AddModal(Modal& modal) {
    std::erase_if(modals_, [](const Ref<Modal>& m) { return !m; });
    if (std::find(modals_.begin(), modals_.end(), &modal) == modals_.end()) modals_.emplace_back(&modal);
}

Modal* EventSystem::TopModal() {
    SyncModal();
    return top_.get();
}

bool EventSystem::Accepts(const Object& object) {
    Modal* top = TopModal();
    return !top || top->Contains(object);
}

bool EventSystem::ModalChangedThisFrame() {
    SyncModal();
    return modalChangedFrame_ == engine_.time().frameCount();
}

void EventSystem::SyncModal(bool atFrameStart) {
    Modal* top = nullptr;
    DrawKey topKey;
    int shown = 0;
    for (const auto& ref : modals_) {
        Modal* m = ref.get();
        if (!m) continue;
        if (!m->IsShown()) {
            m->lastFocus_ = nullptr;  // shown again later, it starts from its first control
            continue;
        }
        if (++shown == 1) {
            top = m;
            continue;
        }
        if (shown == 2) topKey = KeyOf(engine_, *top);  // order matters only with two or more
        DrawKey key = KeyOf(engine_, *m);
        if (topKey < key) {
            top = m;
            topKey = std::move(key);
        }
    }
    if (top == top_.get() && (top || !hadTop_)) return;

    const std::uint64_t frame = engine_.time().frameCount();
    modalChangedFrame_ = atFrameStart && frame > 0 ? frame - 1 : frame;
    Object* current = selected_.get();
    if (!hadTop_ && !(current && top->Contains(*current))) returnFocus_ = current;
    top_ = top;
    hadTop_ = top != nullptr;
    if (top) {
        // A window that picked its own focus as it opened keeps it.
        if (current && top->Contains(*current) && CanTakeFocus(current))
            top->lastFocus_ = current;
        else
            Select(top->FocusTarget());
        return;
    }
    Object* back = returnFocus_.get();
    returnFocus_ = nullptr;
    Select(CanTakeFocus(back) ? back : nullptr);
}

void EventSystem::SetSelectedGameObject(Object* object) {
    SyncModal();
    Modal* top = top_.get();
    if (top && !object) {
        returnFocus_ = nullptr;  // code behind the window clears its own focus, not the window's
        return;
    }
    if (top && !top->Contains(*object)) {
        // Kept for later: the window below that holds it, or the page once every window has gone.
        for (const auto& ref : modals_)
            if (Modal* m = ref.get(); m && m != top && m->Contains(*object)) {
                m->lastFocus_ = object;
                return;
            }
        returnFocus_ = object;
        return;
    }
    Select(object);
}

void EventSystem::PressBack() {
    const Input& in = engine_.input();
    if (std::none_of(backKeys.begin(), backKeys.end(),
                     [&](const std::string& k) { return in.GetKeyDown(k); }))
        return;
    Modal* top = TopModal();
    if (!top || ModalChangedThisFrame()) return;
    if (Button* back = top->backButton.get()) back->Press();  // Press does nothing while it is not usable
    SyncModal();
}

}  // namespace eng
