#pragma once
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "game/props/Restartable.h"

// Pulses its object's scale between its own size and X × Y times it, starting startAfter seconds after
// each time it is shown.
class PingPong : public eng::Component, public Restartable {
  public:
    float X = 1.3f;
    float Y = 1.3f;
    float time = 0.3f;
    float startAfter = 1;
    eng::Ease effectType = eng::Ease::InQuad;

    void OnEnable() override;
    // With its level: from its first pose, as when the level came on.
    void Restartnow() override { OnEnable(); }
    void PingPongAnim();

  private:
    // Each show starts the pulse again from the size the object had at its first pulse, so a pulse cut
    // off while half grown does not become the base of the next one.
    eng::TweenHandle pulse_;
    eng::Vec3 restScale_{};
    bool haveRestScale_ = false;
};
