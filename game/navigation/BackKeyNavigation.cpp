#include "game/navigation/BackKeyNavigation.h"

#include "engine/input/InputMap.h"
#include "engine/ui/EventSystem.h"

void BackKeyNavigation::Update() {
    if (!eng::BackWentDown(input())) return;
    auto* ui = engine().Get<eng::EventSystem>();
    // While a window is up, Back is the window's (its Modal presses its own back control); the frame in
    // which one closed has spent the key as well.
    if (ui && (ui->TopModal() || ui->ModalChangedThisFrame())) return;
    // With another panel focused over the page, Back belongs to that panel.
    eng::Object* focus = ui ? ui->currentSelectedGameObject() : nullptr;
    if (focus && focus->activeInHierarchy() && !focus->transform().IsChildOf(transform())) return;
    if (!backButton) return;
    if (focusFirst && ui && focus != &backButton->object() && backButton->object().activeInHierarchy()) {
        ui->SetSelectedGameObject(&backButton->object());
        return;
    }
    backButton->Press();  // Press checks that the control is shown and usable
}

SD_REGISTRATION(RegisterBackKeyNavigation) {
    eng::Register<BackKeyNavigation>("BackKeyNavigation")
        .Field("backButton", &BackKeyNavigation::backButton)
        .Field("focusFirst", &BackKeyNavigation::focusFirst);
}
