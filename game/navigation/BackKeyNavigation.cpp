#include "game/navigation/BackKeyNavigation.h"

void BackKeyNavigation::Update() {
    if (!input().GetKeyDown("Escape") && !input().GetKeyDown("AC Back")) return;
    if (backButton) backButton->Press();  // Press checks that the control is shown and usable
}

SD_REGISTRATION(RegisterBackKeyNavigation) {
    eng::Register<BackKeyNavigation>("BackKeyNavigation").Field("backButton", &BackKeyNavigation::backButton);
}
