#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// A sprite filling the element's rectangle, tinted by the colour: a built-in shape by name (empty is a
// plain rectangle) or a picture, "pictures/<Name>" (the rules are in engine/scene/FORMAT.md).
// Filled images show the fill amount: from the left (horizontal, fillOrigin 0) or the right (1), from the
// bottom (vertical, 0) or the top (1), or a clockwise sweep from the top (radial 360).
class Image : public Graphic {
  public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;

    // The fill amount the renderer uses, clamped to 0..1 (1 unless the type is Filled).
    float EffectiveFill() const;
};

}  // namespace eng
