/*
 * Sets the application's quality level once at start, from its system memory and whether its
 * graphics device is software.
 */
#include "game/boot/QualitySettingsInGame.h"

#include "engine/platform/Application.h"

void QualitySettingsInGame::Start() {
    auto& app = engine().app();
    app.SetQualityLevel(LevelFor(app.systemMemoryMB(), app.graphicsDevice().software));
}

SD_REGISTRATION(RegisterQualitySettingsInGame) {
    eng::Register<QualitySettingsInGame>("QualitySettingsInGame");
}
