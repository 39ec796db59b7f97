#pragma once
#include "engine/core/Engine.h"

// Shuttles its object 13 units along its parent's x axis and back, without a pause, for ever, after a
// first delay. `speed` is the time of one leg.
class MoveObject : public eng::Component {
  public:
    eng::Vec3 defaultPos{};
    eng::Vec3 TargetPos{};
    float speed = 0;
    float delayTime = 0;

    void Start() override;
    void move1();
    void move2();
};
