#pragma once
#include "engine/core/Engine.h"

namespace eng {
class CarController;
}

// Marks the car control canvas, so the HUD finds its canvas when the level starts; the car kit's own
// on-screen controls on the same canvas do the driving. The keys and a game controller drive the car in
// play only while this canvas is shown: hidden (on foot, after the finish) the car hears nothing.
class Carvehilceinputcontrol : public eng::Component {
  public:
    static eng::Ref<Carvehilceinputcontrol> Obj;

    eng::Ref<eng::CarController> carScript;  // the car in play, none before one is spawned or entered

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    void Follow(bool shown);
    eng::Ref<eng::CarController> heard_;  // the car this canvas last spoke for
    bool silenced_ = false;               // its devices were switched off here
};
