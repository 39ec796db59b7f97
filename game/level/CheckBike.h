#pragma once
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

// Keeps a motorbike from rolling sideways: every physics step its roll is squared away and the body's
// rotation about its own forward axis frozen.
class CheckBike : public eng::Component {
  public:
    eng::Ref<eng::Object> Mainobj;
    eng::Ref<eng::Rigidbody> Rigidbodyobj;
    eng::Vec3 Angles;

    void FixedUpdate() override;
};
