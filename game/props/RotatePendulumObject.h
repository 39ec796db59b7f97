#pragma once
#include "engine/core/Engine.h"
#include "game/props/Restartable.h"

// A spinner or a swinging pendulum. The spin is a fixed step per frame (not per second), so it keeps
// turning while the game is paused; the swing is a tween and follows the time scale.
class RotatePendulumObject : public eng::Component, public Restartable {
  public:
    enum class Typee { Rotation = 0, Pendulum = 1 };
    enum class RotationAxis { X = 0, Y = 1, Z = 2 };

    Typee r_type = Typee::Rotation;
    RotationAxis axis = RotationAxis::Z;
    float pendulum_dist = 1;
    float pendumum_time = 1;
    float speed = 0;

    void Start() override;
    // With its level: from its first pose, as when the level came on.
    void Restartnow() override { Start(); }
    void Update() override;
};
