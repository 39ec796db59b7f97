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

// Where a window comes in the drawing: its root canvas's order, then, on one root canvas, the path of
// sibling indices down to it (deeper or later draws later), and between two root canvases of one order
// the later-made canvas.
struct DrawPlace {
    const Canvas* root = nullptr;
    std::vector<int> path;
};

DrawPlace PlaceOf(const Modal& modal) {
    DrawPlace place;
    const Object* top = &modal.object();
    if (const Canvas* canvas = modal.object().GetComponentInParent<Canvas>()) {
        place.root = &canvas->rootCanvas();
        top = &place.root->object();
    } else {
        while (top->parent())
            top = top->parent();
    }
    for (const Object* o = &modal.object(); o && o != top; o = o->parent())
        place.path.push_back(o->transform().GetSiblingIndex());
    std::reverse(place.path.begin(), place.path.end());
    return place;
}

// Whether b is drawn after a.
bool DrawnAfter(Engine& engine, const DrawPlace& a, const DrawPlace& b) {
    const int orderA = a.root ? a.root->sortingOrder : INT_MIN,
              orderB = b.root ? b.root->sortingOrder : INT_MIN;
    if (orderA != orderB) return orderB > orderA;
    if (a.root == b.root) return a.path < b.path;
    // Rare: two root canvases of one order. Only then is the canvas list searched.
    const auto& all = engine.allComponents();
    auto indexOf = [&](const Canvas* c) { return std::find(all.begin(), all.end(), c) - all.begin(); };
    return indexOf(b.root) > indexOf(a.root);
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
    DrawPlace topPlace;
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
        if (shown == 2) topPlace = PlaceOf(*top);  // the order matters only with two or more
        DrawPlace place = PlaceOf(*m);
        if (DrawnAfter(engine_, topPlace, place)) {
            top = m;
            topPlace = std::move(place);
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
