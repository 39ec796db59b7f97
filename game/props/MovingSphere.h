#pragma once
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

// Holds a heavy ball in place until the vehicle passes its trigger, then lets physics roll it.
class MovingSphere : public eng::Component {
  public:
    eng::Ref<eng::Rigidbody> SphereObstacle;

    void EnableMovement();
};
