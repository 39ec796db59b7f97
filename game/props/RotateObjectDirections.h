#pragma once
#include "engine/core/Engine.h"

// Spins its object at one rate about any of its own x and y axes and the world's z axis.
class RotateObjectDirections : public eng::Component {
  public:
    float RoteationSpeed = 0;
    bool X = false;
    bool Y = false;
    bool Z = false;

    void Update() override;
};
