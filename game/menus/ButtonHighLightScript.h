#pragma once
#include "engine/core/Engine.h"

// Draws the eye to a button: after a delay, an endless wobble of its scale — only if the button is at
// full size by then (an entrance still growing it means no wobble).
class ButtonHighLightScript : public eng::Component {
  public:
    float changeAmount = 0.1f;
    float totalTime = 0.25f;  // half a punch
    float delayTime = 2;
    bool isLocal = false;  // the punch is always on the local scale

    void Start() override;

  private:
    eng::Routine StartWithDelay();
};
