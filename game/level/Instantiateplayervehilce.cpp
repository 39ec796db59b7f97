#include "game/level/Instantiateplayervehilce.h"

std::string Instantiateplayervehilce::Selectedvehiclename = "Car1";

SD_REGISTRATION(RegisterInstantiateplayervehilce) {
    eng::Register<Instantiateplayervehilce>("Instantiateplayervehilce")
        .StaticField("Selectedvehiclename", &Instantiateplayervehilce::Selectedvehiclename);
}
