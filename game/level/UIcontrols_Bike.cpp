// The HUD's own bike input forwarders. They act on UIcontrols.bikeScript, which the level never fills:
// the bike canvas drives the bike through Bikecontrolinputcontrol.
#include "game/level/UIcontrols.h"
#include "game/player/AIControl.h"

void UIcontrols::BikeAccelForward(float amount) {
    if (AIControl* bike = bikeScript.get()) bike->accelFwd = amount;
}

void UIcontrols::BikeAccelBack(float amount) {
    if (AIControl* bike = bikeScript.get()) bike->accelBack = amount;
}

void UIcontrols::BikeSteer(float amount) {
    if (AIControl* bike = bikeScript.get()) bike->steerAmount = amount;
}

void UIcontrols::BikeHandBrake(int HBrakeing) {
    if (AIControl* bike = bikeScript.get()) bike->brake = HBrakeing != 0;
}

void UIcontrols::BikeShift(int Shifting) {
    if (AIControl* bike = bikeScript.get()) bike->shift = Shifting != 0;
}
