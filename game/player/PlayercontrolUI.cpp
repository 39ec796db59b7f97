#include "game/player/PlayercontrolUI.h"

#include "engine/core/Registry.h"
#include "game/level/CheckVehilcestatusnow.h"

eng::Ref<PlayercontrolUI> PlayercontrolUI::Obj;
eng::Ref<CheckVehilcestatusnow> PlayercontrolUI::_CheckVehilceref;

void PlayercontrolUI::Awake() {
    Obj = this;
}

SD_REGISTRATION(RegisterPlayercontrolUI) {
    eng::Register<PlayercontrolUI>("PlayercontrolUI")
        .StaticField("Obj", &PlayercontrolUI::Obj)
        .StaticField("_CheckVehilceref", &PlayercontrolUI::_CheckVehilceref)
        .Field("Joystickcontrol", &PlayercontrolUI::Joystickcontrol);
}
