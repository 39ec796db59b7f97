#pragma once
#include "engine/core/Engine.h"
#include "game/props/Restartable.h"

// Turns its object about the vertical at 100 degrees a second, keeping its starting tilt (x and z).
class Rotate : public eng::Component, public Restartable {
  public:
    eng::Vec3 angle{};

    void Start() override;
    // With its level: from its first pose, as when the level came on.
    void Restartnow() override { Start(); }
    void Update() override;
};
