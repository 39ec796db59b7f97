/*
 * Starts the entrance: buttons grow at once, and the other groups follow from 0.6 s.
 */
#include "game/menus/MenuTweener.h"

void MenuTweener::Start() {
    StartEntrance(engine(), *this, {.drop = 1.0f, .grow = kGrowWithThePage, .rise = 1.2f, .fromRight = 0.6f});
}

SD_REGISTRATION(RegisterMenuTweener) {
    auto b = eng::Register<MenuTweener>("MenuTweener");
    RegisterEntranceFields(b);
}
