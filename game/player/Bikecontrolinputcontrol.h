#pragma once
#include "engine/core/Engine.h"

class AIControl;

// The motorbike control canvas's bridge: its buttons' press and release events become the input fields
// of the motorbike in play. Until a motorbike is spawned or mounted there is none, and the buttons do
// nothing.
class Bikecontrolinputcontrol : public eng::Component {
  public:
    static eng::Ref<Bikecontrolinputcontrol> Obj;

    eng::Ref<AIControl> bikeScript;

    void Awake() override;

    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(bool HBrakeing);
    void BikeShift(bool Shifting);
};
