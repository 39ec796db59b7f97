#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Scales a canvas so that its layout, made for the reference resolution, fits the screen. With
// ScaleWithScreenSize the factor blends (in log space) between fitting the width (match 0) and the
// height (match 1).
class CanvasScaler : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1;  // ConstantPixelSize

    float ScaleFactorFor(Vec2 screenSize) const;
};

}  // namespace eng
