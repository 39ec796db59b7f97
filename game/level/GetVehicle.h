#pragma once
#include "engine/core/Engine.h"
#include "game/props/Restartable.h"

// A vehicle pick-up point in a level: a while after it comes on it places a second copy of the player's
// chosen vehicle, then hides it until the character walks into the point's trigger (tag "GetVehicle").
class GetVehicle : public eng::Component, public Restartable {
  public:
    static constexpr float kHideSeconds = 2;

    eng::Ref<eng::Object> Vehilceobj;
    eng::Ref<eng::Object> Vehiclepos;
    float Instantiatedelay = 11;
    eng::Vec3 pos;

    void OnEnable() override;
    // With its level: the vehicle it placed goes, and a new one comes after the same wait.
    void Restartnow() override;

    void Createvehiclenow();
    void Makeitfalse();
};
