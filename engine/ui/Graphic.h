#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace eng {

class Canvas;

// Something a canvas draws: a colour (with alpha), and whether it takes presses.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    // The nearest canvas at or above this object; null outside any canvas.
    Canvas* canvas() const;
};

}  // namespace eng
