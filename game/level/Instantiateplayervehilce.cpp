/*
 * Creates the chosen vehicle at the spawn point and makes its record known to the level through
 * Playerside::_CheckVehilceref. OnEnable records the spawn point, creates the vehicle at once and
 * looks for the chase camera half a second later. SetCar joins the two afterwards, so it has an
 * effect only once both the camera and a car are there. Damage reports reach the HUD through a
 * listener that GetVehicle uses for its vehicles too.
 */
#include "game/level/Instantiateplayervehilce.h"

#include "engine/core/Registry.h"
#include "engine/kits/CarChaseCamera.h"
#include "engine/kits/CarController.h"
#include "engine/scene/Resources.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/Playerside.h"
#include "game/level/UIcontrols.h"

eng::Ref<eng::Object> Instantiateplayervehilce::myTrans;

void Instantiateplayervehilce::ReportDamageToHud(eng::Object& vehicle) {
    auto* car = vehicle.GetComponentInChildren<eng::CarController>(true);
    if (!car) return;
    // The listener keeps a reference it can test and not the bare pointer, and looks up the HUD at
    // each report, since either may be gone by then.
    eng::Ref<eng::CarController> self(car);
    car->onDamage.AddListener([self](float value) {
        // A parked car that is knocked about is not the one the player is driving.
        if (UIcontrols::Obj && self && self->enabled()) UIcontrols::Obj->SetHealthBar(value);
    });
}

void Instantiateplayervehilce::OnEnable() {
    // Must come before the creation, which takes its position and rotation from myTrans and gives
    // up if it is empty.
    myTrans = &object();
    createMyNormalCar();
    Invoke("Dealy", kCameraLookupSeconds);
}

void Instantiateplayervehilce::createMyNormalCar() {
    const std::string& name = Selectedvehiclename;
    // The test is for "Bike" with a capital B anywhere in the name; any other name, "bike"
    // included, is handled as a car.
    const bool bike = IsBike(name);
    if (!bike) log().Error("---------------------------------Goto ingame  " + name);
    const eng::Object* tmpl = eng::Resources::Load(engine(), TemplatePath(name));
    eng::Object* at = myTrans.get();
    if (!tmpl || !at) {
        // The HUD sees that no vehicle came and says so on screen.
        log().Error("Instantiateplayervehilce: no vehicle template \"" + TemplatePath(name) +
                    "\"; nothing spawned");
        return;
    }
    eng::Object* instance =
        engine().Instantiate(*tmpl, at->transform().position(), at->transform().rotation());
    // A motorbike leaves vehicle as it was and gets no damage listener, so SetCar has nothing to
    // hand to the camera for it.
    if (!bike) {
        vehicle = instance;
        ReportDamageToHud(*instance);
    }
    // Set for both kinds. A template without the record leaves the reference empty, and the error
    // below tells which one.
    Playerside::_CheckVehilceref = instance->GetComponent<CheckVehilcestatusnow>();
    if (!Playerside::_CheckVehilceref)
        log().Error("Instantiateplayervehilce: \"" + TemplatePath(name) +
                    "\" carries no CheckVehilcestatusnow");
}

void Instantiateplayervehilce::Dealy() {
    // The search may find nothing; SetCar tests for that.
    scr_Cam = engine().FindObjectOfType<eng::CarChaseCamera>();
}

void Instantiateplayervehilce::SetCar() {
    if (scr_Cam && vehicle) scr_Cam->SetCar(vehicle.get());
}

SD_REGISTRATION(RegisterInstantiateplayervehilce) {
    eng::Register<Instantiateplayervehilce>("Instantiateplayervehilce")
        .StaticField("Selectedvehiclename", &Instantiateplayervehilce::Selectedvehiclename)
        .StaticField("myTrans", &Instantiateplayervehilce::myTrans)
        .Field("scr_Cam", &Instantiateplayervehilce::scr_Cam)
        .Field("vehicle", &Instantiateplayervehilce::vehicle)
        .Op("createMyNormalCar", &Instantiateplayervehilce::createMyNormalCar)
        .Op("Dealy", &Instantiateplayervehilce::Dealy)
        .Op("SetCar", &Instantiateplayervehilce::SetCar);
}
