#pragma once
#include "engine/core/Engine.h"
#include "game/props/Restartable.h"

// A platform that waits where it stands until the first move1 (the "MovingObj" trigger), then travels
// to TargetPos and home again for ever, pausing waitTime at each end. `speed` is the time of one leg.
class moveObject2 : public eng::Component, public Restartable {
  public:
    eng::Vec3 defaultPos{};
    eng::Vec3 TargetPos{};
    float speed = 0;
    float waitTime = 0;

    void Start() override;
    // With its level: from its first pose, as when the level came on.
    void Restartnow() override { Start(); }
    // Starts the travel. A call while the platform already travels is ignored: a second chain of legs
    // would fight the first and shake the platform under the vehicle riding it.
    void move1();
    void move2();

  private:
    bool Travelling() const { return IsInvoking("move1") || IsInvoking("move2"); }
    void Leg(eng::Vec3 to, const char* next);
};
