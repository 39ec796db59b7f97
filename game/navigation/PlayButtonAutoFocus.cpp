/*
 * Makes its own object the selected one whenever it is enabled; without an event system it logs an
 * error and selects nothing.
 */
#include "game/navigation/PlayButtonAutoFocus.h"

#include "engine/ui/EventSystem.h"

void PlayButtonAutoFocus::OnEnable() {
    auto* ui = engine().Get<eng::EventSystem>();
    if (!ui) {
        log().Error("EventSystem не найден в сцене!");
        return;
    }
    ui->SetSelectedGameObject(&object());
}

SD_REGISTRATION(RegisterPlayButtonAutoFocus) {
    eng::Register<PlayButtonAutoFocus>("PlayButtonAutoFocus");
}
