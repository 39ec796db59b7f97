#include "game/player/Bikecontrolinputcontrol.h"

#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"
#include "game/player/AIControl.h"

eng::Ref<Bikecontrolinputcontrol> Bikecontrolinputcontrol::Obj;

void Bikecontrolinputcontrol::Awake() {
    Obj = this;
}

void Bikecontrolinputcontrol::OnEnable() {
    Follow(true);
}

void Bikecontrolinputcontrol::OnDisable() {
    Follow(false);
}

// The finish switches the canvas component off and leaves its object on.
void Bikecontrolinputcontrol::FixedUpdate() {
    const auto* canvas = GetComponent<eng::Canvas>();
    Follow(!canvas || canvas->enabled());
}

// Only what this canvas switched off is switched on again, so a driver that took the bike over (a
// script, the autopilot) keeps it.
void Bikecontrolinputcontrol::Follow(bool shown) {
    AIControl* bike = bikeScript.get();
    if (heard_.get() != bike) {
        if (AIControl* before = heard_.get(); before && silenced_) before->deviceInput = true;
        heard_ = bike;
        silenced_ = false;
    }
    if (!bike) return;
    if (!shown && bike->deviceInput) {
        bike->deviceInput = false;
        silenced_ = true;
        // A button or key held as the canvas went must not go on driving.
        bike->accelFwd = bike->accelBack = bike->steerAmount = 0;
        bike->brake = bike->shift = false;
    } else if (shown && silenced_) {
        bike->deviceInput = true;
        silenced_ = false;
    }
}

void Bikecontrolinputcontrol::BikeAccelForward(float amount) {
    if (AIControl* bike = bikeScript.get()) bike->accelFwd = amount;
}

void Bikecontrolinputcontrol::BikeAccelBack(float amount) {
    if (AIControl* bike = bikeScript.get()) bike->accelBack = amount;
}

void Bikecontrolinputcontrol::BikeSteer(float amount) {
    if (AIControl* bike = bikeScript.get()) bike->steerAmount = amount;
}

void Bikecontrolinputcontrol::BikeHandBrake(bool HBrakeing) {
    if (AIControl* bike = bikeScript.get()) bike->brake = HBrakeing;
}

void Bikecontrolinputcontrol::BikeShift(bool Shifting) {
    if (AIControl* bike = bikeScript.get()) bike->shift = Shifting;
}

SD_REGISTRATION(RegisterBikecontrolinputcontrol) {
    eng::Register<Bikecontrolinputcontrol>("Bikecontrolinputcontrol")
        .StaticField("Obj", &Bikecontrolinputcontrol::Obj)
        .Field("bikeScript", &Bikecontrolinputcontrol::bikeScript)
        .Op("BikeAccelForward", &Bikecontrolinputcontrol::BikeAccelForward)
        .Op("BikeAccelBack", &Bikecontrolinputcontrol::BikeAccelBack)
        .Op("BikeSteer", &Bikecontrolinputcontrol::BikeSteer)
        .Op("BikeHandBrake", &Bikecontrolinputcontrol::BikeHandBrake)
        .Op("BikeShift", &Bikecontrolinputcontrol::BikeShift);
}
