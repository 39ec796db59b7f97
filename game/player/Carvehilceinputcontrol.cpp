#include "game/player/Carvehilceinputcontrol.h"

#include "engine/core/Registry.h"
#include "engine/kits/CarController.h"
#include "engine/ui/Canvas.h"

eng::Ref<Carvehilceinputcontrol> Carvehilceinputcontrol::Obj;

void Carvehilceinputcontrol::Awake() {
    Obj = this;
}

void Carvehilceinputcontrol::OnEnable() {
    Follow(true);
}

void Carvehilceinputcontrol::OnDisable() {
    Follow(false);
}

// The finish switches the canvas component off and leaves its object on.
void Carvehilceinputcontrol::FixedUpdate() {
    const auto* canvas = GetComponent<eng::Canvas>();
    Follow(!canvas || canvas->enabled());
}

// Only what this canvas switched off is switched on again, so a driver that took the car over (a
// script, the autopilot) keeps it.
void Carvehilceinputcontrol::Follow(bool shown) {
    eng::CarController* car = carScript.get();
    if (heard_.get() != car) {
        if (eng::CarController* before = heard_.get(); before && silenced_) before->listenToDevices = true;
        heard_ = car;
        silenced_ = false;
    }
    if (!car) return;
    if (!shown && car->listenToDevices) {
        car->listenToDevices = false;
        car->driverInput = {};
        silenced_ = true;
    } else if (shown && silenced_) {
        car->listenToDevices = true;
        silenced_ = false;
    }
}

SD_REGISTRATION(RegisterCarvehilceinputcontrol) {
    eng::Register<Carvehilceinputcontrol>("Carvehilceinputcontrol")
        .StaticField("Obj", &Carvehilceinputcontrol::Obj)
        .Field("carScript", &Carvehilceinputcontrol::carScript);
}
