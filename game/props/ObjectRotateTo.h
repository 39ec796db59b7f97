#pragma once
#include "engine/core/Engine.h"

// Spins its object by a rate per second on each of its own axes, all three in one turn.
class ObjectRotateTo : public eng::Component {
  public:
    float xSpeed = 0;
    float ySpeed = 0;
    float zSpeed = 0;

    void Update() override;
};
