#pragma once
// Everything the level needs to know of a vehicle, kept on its template's root: which controller drives
// it, where the character climbs on and steps off, what the chase camera aims at, and the parts swapped
// while someone rides. The get-in trigger (tag "CheckVehicle", Colliderobj) lies below the
// record's object, so the record is found from it with GetComponentInParent.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/kits/CarController.h"
#include "engine/kits/MotorbikeController.h"
#include "game/level/Playerside.h"
#include "game/level/Vehicletype.h"

class CheckVehilcestatusnow : public eng::Component {
  public:
    eng::Ref<eng::CarController> _CarController;
    eng::Ref<Bikecontrol> _Bikecontrolref;  // the motorbike's AIControl
    eng::Ref<eng::MotorbikeController> _MotorbikeController;
    eng::Ref<eng::Object> Playerpos;
    eng::Ref<eng::Object> Dropposition;
    eng::Ref<eng::Object> Followobj;
    eng::Ref<eng::Object> Campos;
    eng::Ref<eng::Object> CamposLong;
    eng::Ref<eng::Object> CamposTop;
    Vehicletype _Currentvehicle = Vehicletype::Car;
    eng::Ref<eng::Object> Colliderobj;
    eng::Ref<eng::Object> Lookobject;
    eng::Ref<eng::Object> Dummyplayerobj;

    void EnableVehilcenow();
    void Makeiskinematic();

    // What a template must fill: every reference, and the controller its kind needs.
    static void CheckScene(const CheckVehilcestatusnow& record, std::vector<std::string>& problems);
};
