/*
 * Reduces the fill settings to a fraction from 0 to 1.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Image::EffectiveFill() const {
    if (type != ImageType::Filled) return 1;
    // NaN would pass through clamp unchanged.
    if (std::isnan(fillAmount)) return 0;
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace eng
