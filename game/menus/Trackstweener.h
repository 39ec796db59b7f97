#pragma once
#include <utility>

#include "game/menus/EntranceTweens.h"

// A page's entrance, replayed every time its object is shown. Hiding the object puts the growing
// elements back at full size, so the next entrance grows them to full size again; elements hidden in
// the middle of a slide go back to where they rest, so the next slide ends in the right place.
class Trackstweener : public eng::Component, public EntranceGroups {
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<std::pair<eng::Ref<eng::Object>, eng::Vec3>> rest_;  // world positions before any slide
};
