#pragma once
#include "engine/core/Engine.h"

class AIControl;

// The motorbike control canvas's bridge: its buttons' press and release events become the input fields
// of the motorbike in play. Until a motorbike is spawned or mounted there is none, and the buttons do
// nothing. The keys and a game controller ride the bike only while this canvas is shown: hidden (on
// foot, after the finish) every input of the bike is let go.
class Bikecontrolinputcontrol : public eng::Component {
  public:
    static eng::Ref<Bikecontrolinputcontrol> Obj;

    eng::Ref<AIControl> bikeScript;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(bool HBrakeing);
    void BikeShift(bool Shifting);

  private:
    void Follow(bool shown);
    eng::Ref<AIControl> heard_;  // the bike this canvas last spoke for
    bool silenced_ = false;      // its devices were switched off here
};
