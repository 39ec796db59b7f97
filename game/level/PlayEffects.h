#pragma once
#include <vector>

#include "engine/core/Engine.h"

// A wooden box the vehicle smashes: its intact pieces vanish, the splinter effect plays, and its trigger
// switches off so the box breaks only once.
class PlayEffects : public eng::Component {
  public:
    eng::Ref<eng::Object> woodeneffect;
    std::vector<eng::Ref<eng::Object>> _meshWood;

    void playwoodeneffect();
};
