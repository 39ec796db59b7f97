#pragma once
#include "engine/core/Engine.h"

// Shows the game canvas, or the level-select canvas while the "Level Select" scene is active.
class GameStateManager : public eng::Component {
  public:
    eng::Ref<eng::Object> gameCanvas;
    eng::Ref<eng::Object> levelSelectCanvas;

    void Start() override { UpdateCanvasState(); }
    void Update() override { UpdateCanvasState(); }
    void UpdateCanvasState();
    void SetCanvasState(bool isGameActive);
};
