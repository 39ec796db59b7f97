#include "game/navigation/TVButtonNavigation.h"

#include "engine/ui/EventSystem.h"
#include "game/navigation/NavKeys.h"

void TVButtonNavigation::Start() {
    buttons.clear();
    if (pageButtonsOnly)
        for (eng::Button* b : object().GetComponentsInChildren<eng::Button>(true))
            buttons.emplace_back(b);
    else
        for (eng::Button* b : engine().FindObjectsOfType<eng::Button>())
            buttons.emplace_back(b);
    if (buttons.empty()) return;
    // A start index set in the scene may lie outside the ring: wrap it in.
    int count = static_cast<int>(buttons.size());
    currentIndex = ((currentIndex % count) + count) % count;
    if (!pageButtonsOnly)
        HighlightButton(currentIndex);
    else if (HasFocus())
        FocusFirstUsable();
}

bool TVButtonNavigation::FocusFirstUsable() {
    int count = static_cast<int>(buttons.size());
    for (int i = 0; i < count; ++i) {
        int index = (currentIndex + i) % count;
        eng::Button* b = buttons[static_cast<std::size_t>(index)].get();
        if (b && Usable(*b)) {
            currentIndex = index;
            HighlightButton(index);
            return true;
        }
    }
    return false;  // nothing on the page can take the focus now
}

void TVButtonNavigation::OnEnable() {
    shownAt_ = time().unscaledTime();
    if (!pageButtonsOnly || !started() || buttons.empty() || !HasFocus()) return;
    FocusFirstUsable();
}

bool TVButtonNavigation::HasFocus() const {
    auto* ui = engine().Get<eng::EventSystem>();
    eng::Object* selected = ui ? ui->currentSelectedGameObject() : nullptr;
    if (!selected || !selected->activeInHierarchy()) return true;
    for (auto& b : buttons)
        if (b && &b->object() == selected) return true;
    return false;
}

void TVButtonNavigation::FollowSelection() {
    auto* ui = engine().Get<eng::EventSystem>();
    eng::Object* selected = ui ? ui->currentSelectedGameObject() : nullptr;
    if (!selected) return;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] && &buttons[i]->object() == selected && Usable(*buttons[i])) {
            currentIndex = static_cast<int>(i);
            return;
        }
}

void TVButtonNavigation::Update() {
    if (buttons.empty()) return;
    auto* ui = engine().Get<eng::EventSystem>();
    // The key that opened or closed a window has done its work.
    if (ui && ui->ModalChangedThisFrame()) return;
    if (pageButtonsOnly && !HasFocus()) return;  // another panel (a popup) has the focus
    // A press or a window may have put the focus on another of the ring's buttons: go on from there.
    FollowSelection();
    // Take the focus back (a popup closed) or move it on (the focused control went away or lies behind a
    // window). Taking the focus is this frame's work: the key that caused it must not act here too.
    eng::Button* current = buttons[static_cast<std::size_t>(currentIndex)].get();
    bool focused = current && Usable(*current) && ui && ui->currentSelectedGameObject() == &current->object();
    if (pageButtonsOnly && !focused) {
        FocusFirstUsable();
        return;
    }
    if (!pageButtonsOnly && !(current && Usable(*current))) {
        FocusFirstUsable();
        return;
    }
    if (time().unscaledTime() - shownAt_ < settleSeconds) return;
    auto& in = input();
    int direction = 0;
    if (in.GetKeyDown("Left"))
        direction = -1;
    else if (in.GetKeyDown("Right"))
        direction = 1;
    else if (in.GetKeyDown("Up"))
        direction = -1;
    else if (in.GetKeyDown("Down"))
        direction = 1;
    else if (EnterWentDown(in)) {
        // A hidden or switched-off button (the garage's Buy on an owned car) must not act on Enter.
        if (eng::Button* b = buttons[static_cast<std::size_t>(currentIndex)].get(); b && Usable(*b))
            b->onClick.Invoke();
        return;
    }
    if (direction != 0) Navigate(direction);
}

void TVButtonNavigation::Navigate(int direction) {
    if (buttons.empty()) return;
    if (eng::Button* b = buttons[static_cast<std::size_t>(currentIndex)].get()) b->OnDeselect();
    int count = static_cast<int>(buttons.size());
    // A ring in collection order; buttons switched off on the page (or gone) are stepped over, so the
    // focus never rests on something the player cannot see or press.
    int next = currentIndex;
    for (int tries = 0; tries < count; ++tries) {
        next = (next + direction % count + count) % count;
        eng::Button* b = buttons[static_cast<std::size_t>(next)].get();
        if (b && Usable(*b)) break;
    }
    currentIndex = next;
    HighlightButton(currentIndex);
}

bool TVButtonNavigation::Usable(const eng::Button& b) const {
    if (!b.isActiveAndEnabled() || !b.interactable) return false;
    auto* ui = engine().Get<eng::EventSystem>();
    return !ui || ui->Accepts(b.object());  // nothing behind a window is in reach
}

void TVButtonNavigation::HighlightButton(int index) {
    eng::Button* b = buttons[static_cast<std::size_t>(index)].get();
    if (!b) return;  // a button destroyed since the list was made
    if (auto* ui = engine().Get<eng::EventSystem>()) ui->SetSelectedGameObject(&b->object());
    b->Select();
}

SD_REGISTRATION(RegisterTVButtonNavigation) {
    eng::Register<TVButtonNavigation>("TVButtonNavigation")
        .Field("buttons", &TVButtonNavigation::buttons)
        .Field("currentIndex", &TVButtonNavigation::currentIndex)
        .Field("pageButtonsOnly", &TVButtonNavigation::pageButtonsOnly)
        .Field("settleSeconds", &TVButtonNavigation::settleSeconds)
        .Op("Navigate", &TVButtonNavigation::Navigate);
}
