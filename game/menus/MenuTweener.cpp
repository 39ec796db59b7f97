/*
 * Registers a page component that runs its entrance tweens once, from Start.
 */
#include "game/menus/MenuTweener.h"

void MenuTweener::Start() {
    StartEntrance(engine(), *this, {.drop = 1.0f, .grow = 1.4f, .rise = 1.2f, .fromRight = 0.6f});
}

SD_REGISTRATION(RegisterMenuTweener) {
    auto b = eng::Register<MenuTweener>("MenuTweener");
    RegisterEntranceFields(b);
}
