#pragma once
#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"
#include "game/props/Restartable.h"

// Breathes its object's scale: from (_xx, _yy) back to its own size, looping (by default 0.9 to 1 every
// second, linear, back and forth).
class ScaleObj : public eng::Component, public Restartable {
  public:
    float _xx = 0.9f;
    float _yy = 0.9f;
    float _time = 1;
    float _delay = 0;
    eng::Ease _easetype = eng::Ease::Linear;
    eng::Loop _looptype = eng::Loop::PingPong;

    void Start() override;
    // With its level: from its first pose, as when the level came on.
    void Restartnow() override { Start(); }
};
