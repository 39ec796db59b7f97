#pragma once
#include "engine/core/Engine.h"

// Spins its object by VAl degrees a second on its own axes; left at zero it turns 50 degrees a second
// about y, the way counterwise says (1 or -1).
class RotateScript : public eng::Component {
  public:
    int counterwise = 1;
    eng::Vec3 VAl{};

    void Update() override;
};
