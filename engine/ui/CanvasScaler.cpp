/*
 * Turns a screen size into one scale factor, computed afresh each call.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace eng {

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // Keeps zero or negative sizes out of the division and log2.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float w = std::log2(screen.x / referenceResolution.x), h = std::log2(screen.y / referenceResolution.y);
    // 2560x720 against 1280x720: w = 1, h = 0, so match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(w + (h - w) * match);
}

}  // namespace eng
