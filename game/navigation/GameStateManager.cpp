/*
 * Switches between two canvases by the name of the active scene, so that one is on while the other
 * is off.
 */
#include "game/navigation/GameStateManager.h"

#include "engine/scene/SceneManager.h"

void GameStateManager::UpdateCanvasState() {
    auto* scenes = engine().Get<eng::SceneManager>();
    // With no scene manager the name stays empty, which counts as a game scene.
    std::string active = scenes ? scenes->activeSceneName() : std::string();
    SetCanvasState(active != "Level Select");
}

// A direct call lasts only until the next Update, which sets both canvases from the scene name
// again.
void GameStateManager::SetCanvasState(bool isGameActive) {
    if (gameCanvas) gameCanvas->SetActive(isGameActive);
    if (levelSelectCanvas) levelSelectCanvas->SetActive(!isGameActive);
}

SD_REGISTRATION(RegisterGameStateManager) {
    eng::Register<GameStateManager>("GameStateManager")
        .Field("gameCanvas", &GameStateManager::gameCanvas)
        .Field("levelSelectCanvas", &GameStateManager::levelSelectCanvas)
        .Op("UpdateCanvasState", &GameStateManager::UpdateCanvasState)
        .Op("SetCanvasState", &GameStateManager::SetCanvasState);
}
