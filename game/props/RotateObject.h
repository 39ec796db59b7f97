#pragma once
#include "engine/core/Engine.h"

// Spins its object about its own y axis, or its own z axis, at a rate per second.
class RotateObject : public eng::Component {
  public:
    float RoteationSpeed = 0;
    bool mb_ZAxis = false;

    void Update() override;
};
