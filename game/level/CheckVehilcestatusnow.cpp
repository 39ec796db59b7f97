/*
 * Switches a vehicle's controllers and bodies between driven and held still, and checks that its
 * template is filled in. EnableVehilcenow chooses by _Currentvehicle what to switch on, and
 * Makeiskinematic is the opposite step for a motorbike's body. CheckScene works apart from both:
 * it reads a record and adds one message per problem, going on after the first so that a single
 * run lists them all.
 */
#include "game/level/CheckVehilcestatusnow.h"

#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace {

// Switches a controller on and lets its body move.
void Wake(Component* controller) {
    controller->SetEnabled(true);
    if (auto* rb = controller->GetComponent<Rigidbody>()) rb->isKinematic = false;
}

}  // namespace

// A car has its controller enabled and its body left as it is. A motorbike may carry either
// controller or both, and each one present is woken together with its body, which undoes
// Makeiskinematic.
void CheckVehilcestatusnow::EnableVehilcenow() {
    switch (_Currentvehicle) {
        case Vehicletype::Car:
            if (CarController* car = _CarController.get()) car->SetEnabled(true);
            break;
        case Vehicletype::Bike:
            if (Bikecontrol* bike = _Bikecontrolref.get()) Wake(bike);
            if (MotorbikeController* other = _MotorbikeController.get()) Wake(other);
            break;
    }
}

// Without a _Bikecontrolref this does nothing, so GetVehicle can call it for a vehicle of either
// kind.
void CheckVehilcestatusnow::Makeiskinematic() {
    if (Bikecontrol* bike = _Bikecontrolref.get())
        if (auto* rb = bike->GetComponent<Rigidbody>()) rb->isKinematic = true;
}

void CheckVehilcestatusnow::CheckScene(const CheckVehilcestatusnow& r, std::vector<std::string>& problems) {
    // Pairs each reference's address with its field name, so one loop tests them all and the
    // message names the field. A new reference that every vehicle needs belongs in this table.
    const std::pair<const Ref<Object>*, const char*> points[] = {
        {&r.Playerpos, "Playerpos"},     {&r.Dropposition, "Dropposition"}, {&r.Followobj, "Followobj"},
        {&r.Campos, "Campos"},           {&r.CamposLong, "CamposLong"},     {&r.CamposTop, "CamposTop"},
        {&r.Colliderobj, "Colliderobj"}, {&r.Lookobject, "Lookobject"},
    };
    for (const auto& [ref, name] : points)
        if (!*ref) problems.push_back(std::string(name) + " is not set");
    // Stays null when the controller is missing, so that case gives one message and not a second
    // about the Rigidbody.
    const Component* controller = nullptr;
    if (r._Currentvehicle == Vehicletype::Car) {
        if (!r._CarController) problems.push_back("_CarController is not set; a car needs its controller");
        controller = r._CarController.get();
    } else {
        if (!r._Bikecontrolref)
            problems.push_back("_Bikecontrolref is not set; a motorbike needs its controller");
        if (!r.Dummyplayerobj) problems.push_back("Dummyplayerobj is not set; a motorbike shows its rider");
        controller = r._Bikecontrolref.get();
    }
    // The body must sit on the controller's own object, since Wake and Makeiskinematic look for it
    // there and silently skip it when absent.
    if (controller && !controller->GetComponent<Rigidbody>())
        problems.push_back("the controller's object has no Rigidbody");
}

SD_REGISTRATION(RegisterCheckVehilcestatusnow) {
    Register<CheckVehilcestatusnow>("CheckVehilcestatusnow")
        .Field("_CarController", &CheckVehilcestatusnow::_CarController)
        .Field("_Bikecontrolref", &CheckVehilcestatusnow::_Bikecontrolref)
        .Field("_MotorbikeController", &CheckVehilcestatusnow::_MotorbikeController)
        .Field("Playerpos", &CheckVehilcestatusnow::Playerpos)
        .Field("Dropposition", &CheckVehilcestatusnow::Dropposition)
        .Field("Followobj", &CheckVehilcestatusnow::Followobj)
        .Field("Campos", &CheckVehilcestatusnow::Campos)
        .Field("CamposLong", &CheckVehilcestatusnow::CamposLong)
        .Field("CamposTop", &CheckVehilcestatusnow::CamposTop)
        .Field("_Currentvehicle", &CheckVehilcestatusnow::_Currentvehicle)
        .Field("Colliderobj", &CheckVehilcestatusnow::Colliderobj)
        .Field("Lookobject", &CheckVehilcestatusnow::Lookobject)
        .Field("Dummyplayerobj", &CheckVehilcestatusnow::Dummyplayerobj)
        .Op("EnableVehilcenow", &CheckVehilcestatusnow::EnableVehilcenow)
        .Op("Makeiskinematic", &CheckVehilcestatusnow::Makeiskinematic)
        .Check(&CheckVehilcestatusnow::CheckScene);
}
