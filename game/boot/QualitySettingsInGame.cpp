/*
 * Sets the application's quality level once at Start, from the system memory the application
 * reports in megabytes.
 */
#include "game/boot/QualitySettingsInGame.h"

#include "engine/platform/Application.h"

void QualitySettingsInGame::Start() {
    auto& app = engine().app();
    app.SetQualityLevel(LevelForMemory(app.systemMemoryMB()));
}

SD_REGISTRATION(RegisterQualitySettingsInGame) {
    eng::Register<QualitySettingsInGame>("QualitySettingsInGame");
}
