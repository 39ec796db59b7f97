#pragma once
#include "engine/core/Engine.h"

// A load hanging in the air (its body's gravity off) that drops once anything touches it.
class Parachute : public eng::Component {
  public:
    void OnCollisionEnter(const eng::Collision& collision) override;
};
