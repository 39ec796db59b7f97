/*
 * Moves the focus between a restart and a menu button with Left and Right, and presses the focused
 * control on Enter. Each frame Update first checks that at least one of the two can be reached,
 * then handles the keys, then fills an empty focus. The listeners added in Start only write to the
 * log, and OnDestroy takes them off again by the ids kept from Start.
 */
#include "game/navigation/RemoteNavigationController.h"

#include "engine/ui/EventSystem.h"
#include "game/navigation/NavKeys.h"

void RemoteNavigationController::Start() {
    if (!restartButton || !menuButton) {
        log().Error("Кнопки Restart или Menu не назначены в RemoteNavigationController.");
        return;
    }
    // The listeners hold a Ref and test it, so a click that comes after this component is gone
    // does nothing.
    eng::Ref<RemoteNavigationController> self(this);
    restartListener_ = restartButton->onClick.AddListener([self] {
        if (self) self->OnRestartButtonClicked();
    });
    menuListener_ = menuButton->onClick.AddListener([self] {
        if (self) self->OnMenuButtonClicked();
    });
}

void RemoteNavigationController::OnDestroy() {
    // An id of 0 means Start returned early and added no listener.
    if (restartButton && restartListener_) restartButton->onClick.RemoveListener(restartListener_);
    if (menuButton && menuListener_) menuButton->onClick.RemoveListener(menuListener_);
}

void RemoteNavigationController::Update() {
    // Both buttons are needed for the steps below; without them the error at start says why.
    if (!restartButton || !menuButton) return;
    // Behind a window (or in the frame one opened or closed) the keys are not ours.
    if (auto* ui = engine().Get<eng::EventSystem>())
        if (ui->ModalChangedThisFrame() ||
            (!ui->Accepts(restartButton->object()) && !ui->Accepts(menuButton->object())))
            return;
    HandleNavigation();
    // Runs after the keys on purpose: an Enter pressed while nothing was selected only brings the
    // focus back, and does not also press the button that receives it.
    EnsureButtonSelected();
}

void RemoteNavigationController::HandleNavigation() {
    auto* ui = engine().Get<eng::EventSystem>();
    if (!ui) return;
    eng::Object* selected = ui->currentSelectedGameObject();
    eng::Object& restart = restartButton->object();
    eng::Object& menu = menuButton->object();
    auto& in = input();
    if (in.GetKeyDown("Right")) {
        // There is no wrapping: Right acts only from restart and Left only from menu, and a hidden
        // target leaves the focus where it is.
        if (selected == &restart && menu.activeInHierarchy()) ui->SetSelectedGameObject(&menu);
    } else if (in.GetKeyDown("Left")) {
        if (selected == &menu && restart.activeInHierarchy()) ui->SetSelectedGameObject(&restart);
    } else if (EnterWentDown(in)) {
        if (!selected) return;
        // Enter works on whatever is selected, even a button other than these two, provided it is
        // shown and interactable.
        auto* button = selected->GetComponent<eng::Button>();
        if (button && button->interactable && selected->activeInHierarchy()) button->onClick.Invoke();
    }
}

void RemoteNavigationController::EnsureButtonSelected() {
    auto* ui = engine().Get<eng::EventSystem>();
    if (!ui || ui->currentSelectedGameObject()) return;
    // Restart is tried first; menu gets the focus only when restart is hidden or not interactable.
    for (eng::Button* b : {restartButton.get(), menuButton.get()})
        if (b && b->object().activeInHierarchy() && b->interactable) {
            ui->SetSelectedGameObject(&b->object());
            return;
        }
}

void RemoteNavigationController::OnRestartButtonClicked() {
    log().Info("Кнопка Restart нажата.");
}
void RemoteNavigationController::OnMenuButtonClicked() {
    log().Info("Кнопка Menu нажата.");
}

SD_REGISTRATION(RegisterRemoteNavigationController) {
    eng::Register<RemoteNavigationController>("RemoteNavigationController")
        .Field("restartButton", &RemoteNavigationController::restartButton)
        .Field("menuButton", &RemoteNavigationController::menuButton)
        .Op("HandleNavigation", &RemoteNavigationController::HandleNavigation)
        .Op("EnsureButtonSelected", &RemoteNavigationController::EnsureButtonSelected);
}
