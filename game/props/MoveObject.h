#pragma once
#include "engine/core/Engine.h"
#include "game/props/Restartable.h"

// A moving platform or obstacle that goes back and forth on a fixed run (13 units, in its parent's
// space) with no rest at either end, so the player times the jump; `speed` is the seconds of one leg.
class MoveObject : public eng::Component, public Restartable {
  public:
    eng::Vec3 defaultPos{};
    eng::Vec3 TargetPos{};
    float speed = 0;
    float delayTime = 0;

    void Start() override;
    // With its level: from its first pose, as when the level came on.
    void Restartnow() override { Start(); }
    void move1();
    void move2();
};
