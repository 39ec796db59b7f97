#pragma once
#include "engine/core/Engine.h"

// Turns its object about the vertical at 100 degrees a second, keeping its starting tilt (x and z).
class Rotate : public eng::Component {
  public:
    eng::Vec3 angle{};

    void Start() override;
    void Update() override;
};
