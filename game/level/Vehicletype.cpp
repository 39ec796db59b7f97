/*
 * Registers both vehicle kinds with the engine by text name.
 */
#include "game/level/Vehicletype.h"

#include "engine/core/Registry.h"

SD_REGISTRATION(RegisterVehicletype) {
    eng::RegisterEnum<Vehicletype>({{"Car", Vehicletype::Car}, {"Bike", Vehicletype::Bike}});
}
