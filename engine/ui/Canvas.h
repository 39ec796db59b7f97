#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {

// Every canvas is drawn over the scene (screen-space overlay); the other modes are kept for scene files.
enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a UI tree. Disabled, it draws nothing and takes no presses. Higher sorting orders draw on
// top; equal orders draw in creation order.
class Canvas final : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    // Canvas units to pixels: the CanvasScaler's factor when an enabled one is on this object, else 1.
    float ScaleFactor(Vec2 screenSize) const;
    // No canvas above this one.
    bool isRootCanvas() const;
    const Canvas& rootCanvas() const;
    // Enabled, on an active object, and every canvas above it enabled too.
    bool IsShown() const;
};

}  // namespace eng
