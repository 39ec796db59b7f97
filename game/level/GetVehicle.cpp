/*
 * Runs the life of a parked vehicle at a pick-up point through delayed calls. Enabling the point
 * moves it at random and queues Createvehiclenow, which places and parks the vehicle and then
 * queues Makeitfalse to hide it. Restartnow repeats that cycle from the creation on, without
 * moving the point again. Vehilceobj holds the current vehicle between these steps.
 */
#include "game/level/GetVehicle.h"

#include "engine/core/Registry.h"
#include "engine/kits/CarController.h"
#include "engine/scene/Resources.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/Instantiateplayer.h"
#include "game/level/Instantiateplayervehilce.h"

void GetVehicle::OnEnable() {
    // Scatter moves the point itself, so it comes before the vehicle is placed.
    pos = Instantiateplayer::Scatter(*this);
    Invoke("Createvehiclenow", Instantiatedelay);
}

void GetVehicle::Restartnow() {
    if (eng::Object* vehicle = Vehilceobj.get()) engine().Destroy(vehicle);
    Vehilceobj = nullptr;
    // Drops a creation or a hide still waiting. With a delay of 11 s, a restart after 5 s would
    // otherwise create vehicles at both 11 s and 16 s.
    CancelInvoke();
    Invoke("Createvehiclenow", Instantiatedelay);
}

void GetVehicle::Createvehiclenow() {
    // The name is read when the delay ends, so the choice valid at that moment decides the
    // vehicle.
    const std::string path =
        Instantiateplayervehilce::TemplatePath(Instantiateplayervehilce::Selectedvehiclename);
    log().Error("---------------- GetVehicle Createvehiclenow " + path);
    const eng::Object* tmpl = eng::Resources::Load(engine(), path);
    if (!tmpl) {
        log().Error("GetVehicle: no vehicle template \"" + path + "\"; the pick-up point stays empty");
        return;
    }
    // Without its place the vehicle stands on the point itself.
    const eng::Transform& at = Vehiclepos ? Vehiclepos->transform() : transform();
    eng::Object* instance = engine().Instantiate(*tmpl, at.position(), at.rotation());
    // It stands parked until the character gets in, which switches its controller on: until then the
    // keys and the panels drive only the player's vehicle.
    if (auto* record = instance->GetComponent<CheckVehilcestatusnow>()) {
        if (eng::Component* car = record->_CarController.get()) car->SetEnabled(false);
        if (eng::Component* bike = record->_Bikecontrolref.get()) bike->SetEnabled(false);
        record->Makeiskinematic();
    }
    // The listener ignores a car whose controller is off, so knocks to the parked car stay off the
    // health bar until it is driven.
    Instantiateplayervehilce::ReportDamageToHud(*instance);
    Vehilceobj = instance;
    Invoke("Makeitfalse", kHideSeconds);
}

void GetVehicle::Makeitfalse() {
    // The vehicle may be gone by the time the delayed call arrives, hence the test.
    if (Vehilceobj) Vehilceobj->SetActive(false);
}

SD_REGISTRATION(RegisterGetVehicle) {
    eng::Register<GetVehicle>("GetVehicle")
        .Field("Vehilceobj", &GetVehicle::Vehilceobj)
        .Field("Vehiclepos", &GetVehicle::Vehiclepos)
        .Field("Instantiatedelay", &GetVehicle::Instantiatedelay)
        .Field("pos", &GetVehicle::pos)
        .Op("Createvehiclenow", &GetVehicle::Createvehiclenow)
        .Op("Makeitfalse", &GetVehicle::Makeitfalse);
}
