/*
 * Asks the application to quit when the registered QuitGame operation is called.
 */
#include "game/boot/ExitGame.h"

#include "engine/platform/Application.h"

void ExitGame::QuitGame() {
    engine().app().Quit();
}

SD_REGISTRATION(RegisterExitGame) {
    eng::Register<ExitGame>("ExitGame").Op("QuitGame", &ExitGame::QuitGame);
}
