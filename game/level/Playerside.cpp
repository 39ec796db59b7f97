#include "game/level/Playerside.h"

#include "engine/core/Registry.h"
#include "game/level/CheckVehilcestatusnow.h"

eng::Ref<Playerside> Playerside::Obj;
eng::Ref<CheckVehilcestatusnow> Playerside::_CheckVehilceref;

SD_REGISTRATION(RegisterPlayerside) {
    // The vehicle's record is registered with the panel, under PlayercontrolUI, where scripts look for it.
    eng::Register<Playerside>("Playerside").StaticField("Obj", &Playerside::Obj);
}
