#include "game/player/Bikecontrolinputcontrol.h"

#include "engine/core/Registry.h"
#include "game/player/AIControl.h"

eng::Ref<Bikecontrolinputcontrol> Bikecontrolinputcontrol::Obj;

void Bikecontrolinputcontrol::Awake() {
    Obj = this;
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
