#pragma once
#include "game/menus/EntranceTweens.h"

// A page's entrance, played once before the first frame of the scene.
class MenuTweener : public eng::Component, public EntranceGroups {
  public:
    void Start() override;
};
