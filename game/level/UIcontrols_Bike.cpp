// The HUD's own bike input forwarders. They act on UIcontrols.bikeScript, which the level never fills:
// the bike canvas drives the bike through Bikecontrolinputcontrol.
#include "game/level/Playerside.h"
#include "game/level/UIcontrols.h"

void UIcontrols::BikeAccelForward(float amount) {
    if (Bikecontrol* bike = bikeScript.get()) bike->accelFwd = amount;
}

void UIcontrols::BikeAccelBack(float amount) {
    if (Bikecontrol* bike = bikeScript.get()) bike->accelBack = amount;
}

void UIcontrols::BikeSteer(float amount) {
    if (Bikecontrol* bike = bikeScript.get()) bike->steerAmount = amount;
}

void UIcontrols::BikeHandBrake(int HBrakeing) {
    if (Bikecontrol* bike = bikeScript.get()) bike->brake = HBrakeing != 0;
}

void UIcontrols::BikeShift(int Shifting) {
    if (Bikecontrol* bike = bikeScript.get()) bike->shift = Shifting != 0;
}
