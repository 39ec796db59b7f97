#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

// The trigger of a brick wall: its bricks stand frozen (kinematic) until the vehicle comes through, then
// all of them fall under physics.
class Wallsetup : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Rigidbody>> Allbricks;

    void Enableallbricks();
};
