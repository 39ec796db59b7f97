#pragma once
#include "engine/core/Engine.h"

class CheckVehilcestatusnow;

// The in-level control panel. Its class-wide record names the vehicle spawned for the level; the camera,
// the HUD and the control panels read the vehicle through it.
class PlayercontrolUI : public eng::Component {
  public:
    static eng::Ref<PlayercontrolUI> Obj;
    static eng::Ref<CheckVehilcestatusnow> _CheckVehilceref;
    eng::Ref<eng::Object> Joystickcontrol;  // the character's on-screen joystick

    void Awake() override;
};
