#pragma once
#include <string>

#include "engine/core/Engine.h"

// The spawn point of the player's vehicle in a level. Its class-wide template name crosses from the
// garage into the gameplay scene ("Vehicles/" + name; a name with "Bike" in it is a motorbike).
class Instantiateplayervehilce : public eng::Component {
  public:
    static std::string Selectedvehiclename;
};
