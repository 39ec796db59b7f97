#pragma once
#include "engine/core/Engine.h"

// A camera at a fixed offset above and behind its target, looking at it.
class Followcharacter : public eng::Component {
  public:
    eng::Ref<eng::Object> Targetobj;
    float height = 5;
    float Distance = 5;
    eng::Vec3 pos;

    void LateUpdate() override;
};
