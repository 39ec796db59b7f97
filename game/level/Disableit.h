#pragma once
#include "engine/core/Engine.h"

// Lets a panel (a popup, the menu's fade) put itself away, so no page has to remember to. Every showing
// queues its own hide; showing it again soon after does not push the first hide back.
class Disableit : public eng::Component {
  public:
    float timetodisable = 2;

    void OnEnable() override;
    void Disableobjectnow();
};
