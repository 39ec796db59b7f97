#pragma once
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

// Scrolls its renderer's main texture with the game clock (belts, water, signs). The offset follows the
// scaled time since start-up, so it never jumps back when a level begins.
class MaterialOffsetChange : public eng::Component {
  public:
    float scrollSpeed = 0.5f;
    eng::Ref<eng::MeshRenderer> rend;
    bool Xaxis = false;
    bool Yaxis = false;
    bool DownToTop = false;
    float Xoffset = 0;
    float Yoffset = 0;

    void Start() override;
    void Update() override;
};
