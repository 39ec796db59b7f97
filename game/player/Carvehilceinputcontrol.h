#pragma once
#include "engine/core/Engine.h"

// Marks the car control canvas, so the HUD finds its canvas when the level starts; the car kit's own
// on-screen controls on the same canvas do the driving.
class Carvehilceinputcontrol : public eng::Component {
  public:
    static eng::Ref<Carvehilceinputcontrol> Obj;

    void Awake() override;
};
