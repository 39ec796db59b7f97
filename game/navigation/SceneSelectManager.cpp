/*
 * Gathers the buttons tagged "SceneButton", gives each a listener that loads the scene named like
 * the button's object, and lets the keyboard walk through them. Start fills the list and selects
 * the entry at selectedIndex; after that Update passes keys on only while the list is in reach,
 * and arrows and Enter only while isMenuOpened is true. The list, its listeners and selectedIndex
 * belong together, so a changed set of buttons needs InitializeSceneButtons again.
 */
#include "game/navigation/SceneSelectManager.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/navigation/NavKeys.h"

void SceneSelectManager::Start() {
    InitializeSceneButtons();
    SetSelectedButton(selectedIndex);
}

void SceneSelectManager::OnDestroy() {
    for (auto& [button, id] : listeners_)
        if (button) button->onClick.RemoveListener(id);
    listeners_.clear();
}

void SceneSelectManager::InitializeSceneButtons() {
    // Takes off the listeners of an earlier run first; otherwise a second call would leave two on
    // a button, and one press would load its scene twice.
    OnDestroy();
    sceneButtons.clear();
    eng::Ref<SceneSelectManager> self(this);
    for (eng::Button* b : engine().FindObjectsOfType<eng::Button>()) {
        if (!b->object().CompareTag("SceneButton")) continue;
        sceneButtons.emplace_back(b);
        eng::Ref<eng::Button> button(b);
        auto id = b->onClick.AddListener([self, button] {
            if (self && button) self->OnSceneButtonPressed(*button);
        });
        listeners_.emplace_back(button, id);
    }
    if (sceneButtons.empty()) log().Warning("No scene buttons found in the scene.");
}

void SceneSelectManager::SetSelectedButton(int index) {
    auto* ui = engine().Get<eng::EventSystem>();
    // The old selection goes before the index is checked, so a bad index ends with no button
    // selected rather than the previous one.
    if (ui) ui->ClearSelection();
    // An index outside the list (a stale one set in the scene) selects nothing.
    if (index < 0 || index >= static_cast<int>(sceneButtons.size())) return;
    eng::Button* b = sceneButtons[static_cast<std::size_t>(index)].get();
    if (b && ui) ui->SetSelectedGameObject(&b->object());
}

// Tells whether the keys may act here: not in a frame in which a window opened or closed, and
// under a window only if it lets at least one listed button through.
bool SceneSelectManager::InReach() {
    auto* ui = engine().Get<eng::EventSystem>();
    if (!ui) return true;
    if (ui->ModalChangedThisFrame()) return false;
    if (!ui->TopModal()) return true;
    for (auto& b : sceneButtons)
        if (b && ui->Accepts(b->object())) return true;
    return false;  // a window over the list has the keys
}

void SceneSelectManager::Update() {
    if (!InReach()) return;
    // S comes before the navigation, so the frame that opens the menu already handles an arrow
    // pressed in it.
    if (input().GetKeyDown("S")) Toggle();
    if (isMenuOpened) HandleNavigation();
}

void SceneSelectManager::ToggleSceneSelectMenu() {
    Toggle();
}

// Shows or hides nothing itself: it flips the flag that lets arrows and Enter through and sets the
// focus. Closing goes back to entry 0, while opening keeps selectedIndex, which a scene may have
// set to another start.
void SceneSelectManager::Toggle() {
    isMenuOpened = !isMenuOpened;
    if (!isMenuOpened) {
        selectedIndex = 0;
        SetSelectedButton(0);
    } else {
        SetSelectedButton(selectedIndex);
    }
}

void SceneSelectManager::HandleNavigation() {
    // With three buttons last is 2: Up from 0 goes to 2, and Down from 2 goes to 0. With none it
    // is -1, which also fails the range check for Enter.
    int last = static_cast<int>(sceneButtons.size()) - 1;
    auto& in = input();
    int next;
    if (in.GetKeyDown("Up")) {
        next = selectedIndex <= 0 ? last : selectedIndex - 1;
    } else if (in.GetKeyDown("Down")) {
        next = selectedIndex >= last ? 0 : selectedIndex + 1;
    } else if (EnterWentDown(in)) {
        if (selectedIndex >= 0 && selectedIndex <= last)
            if (eng::Button* b = sceneButtons[static_cast<std::size_t>(selectedIndex)].get())
                b->onClick.Invoke();
        return;
    } else {
        return;
    }
    // Checked before next is stored, since Up on an empty list has just computed -1.
    if (last < 0) return;  // no buttons: nothing to move to
    selectedIndex = next;
    SetSelectedButton(next);
}

void SceneSelectManager::OnSceneButtonPressed(eng::Button& button) {
    // The object's name is the scene's name, so renaming a button changes what it loads.
    if (auto* scenes = engine().Get<eng::SceneManager>()) scenes->LoadScene(button.object().name);
}

void SceneSelectManager::ResetSelection() {
    selectedIndex = 0;
    SetSelectedButton(0);
}

SD_REGISTRATION(RegisterSceneSelectManager) {
    eng::Register<SceneSelectManager>("SceneSelectManager")
        .Field("sceneButtons", &SceneSelectManager::sceneButtons)
        .Field("isMenuOpened", &SceneSelectManager::isMenuOpened)
        .Field("selectedIndex", &SceneSelectManager::selectedIndex)
        .Op("ToggleSceneSelectMenu", &SceneSelectManager::ToggleSceneSelectMenu)
        .Op("InitializeSceneButtons", &SceneSelectManager::InitializeSceneButtons)
        .Op("SetSelectedButton", &SceneSelectManager::SetSelectedButton)
        .Op("ResetSelection", &SceneSelectManager::ResetSelection);
}
