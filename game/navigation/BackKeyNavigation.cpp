#include "game/navigation/BackKeyNavigation.h"

#include "engine/ui/EventSystem.h"

void BackKeyNavigation::Update() {
    if (!input().GetKeyDown("Escape") && !input().GetKeyDown("AC Back")) return;
    // With a popup over the page, Back belongs to the popup: act only while the focus is on this page.
    auto* ui = engine().Get<eng::EventSystem>();
    eng::Object* focus = ui ? ui->currentSelectedGameObject() : nullptr;
    if (focus && focus->activeInHierarchy() && !focus->transform().IsChildOf(transform())) return;
    if (backButton) backButton->Press();  // Press checks that the control is shown and usable
}

SD_REGISTRATION(RegisterBackKeyNavigation) {
    eng::Register<BackKeyNavigation>("BackKeyNavigation").Field("backButton", &BackKeyNavigation::backButton);
}
