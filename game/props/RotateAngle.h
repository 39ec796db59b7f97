#pragma once
#include "engine/core/Engine.h"

// Turns its object to fixed world angles when asked (a ring the vehicle passes through swings open).
class RotateAngle : public eng::Component {
  public:
    float angleX = 0;
    float angleY = 0;
    float angleZ = 0;
    float timeValue = 0.3f;

    void RotateObj();
};
