#pragma once
#include "engine/core/Engine.h"

// Hides its own object a fixed time after each time it is shown (popups, the menu's fade overlay).
// Earlier pending hides are kept: showing it again early does not postpone the first one.
class Disableit : public eng::Component {
  public:
    float timetodisable = 2;

    void OnEnable() override;
    void Disableobjectnow();
};
