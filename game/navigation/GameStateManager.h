#pragma once
#include "engine/core/Engine.h"

// For builds whose level choice is a scene of its own ("Level Select"): that scene gets the level-select
// canvas, every other the game's. Checked each frame, so a scene load needs to tell it nothing.
class GameStateManager : public eng::Component {
  public:
    eng::Ref<eng::Object> gameCanvas;
    eng::Ref<eng::Object> levelSelectCanvas;

    void Start() override { UpdateCanvasState(); }
    void Update() override { UpdateCanvasState(); }
    void UpdateCanvasState();
    void SetCanvasState(bool isGameActive);
};
