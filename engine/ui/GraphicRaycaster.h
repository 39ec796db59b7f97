#pragma once
#include "engine/core/Component.h"

namespace eng {

// On a canvas object: lets the EventSystem hit the canvas's graphics. Disable it to make the canvas
// ignore presses (they go to canvases below).
class GraphicRaycaster : public Component {
  public:
    // Graphics whose colour alpha is below this take no presses (0: every raycast target counts).
    float alphaThreshold = 0;
};

}  // namespace eng
