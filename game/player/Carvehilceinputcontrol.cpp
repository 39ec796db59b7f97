#include "game/player/Carvehilceinputcontrol.h"

#include "engine/core/Registry.h"

eng::Ref<Carvehilceinputcontrol> Carvehilceinputcontrol::Obj;

void Carvehilceinputcontrol::Awake() {
    Obj = this;
}

SD_REGISTRATION(RegisterCarvehilceinputcontrol) {
    eng::Register<Carvehilceinputcontrol>("Carvehilceinputcontrol")
        .StaticField("Obj", &Carvehilceinputcontrol::Obj);
}
