#pragma once
#include "engine/core/Engine.h"

class CheckVehilcestatusnow;

// The in-level control panel. Its class-wide record names the vehicle spawned for the level, and the
// camera, the HUD and the panels find that vehicle through it. At the level's start it hooks the camera
// and the vehicle's control canvas to that vehicle, and on a respawn it puts the vehicle back at its last
// save point.
class PlayercontrolUI : public eng::Component {
  public:
    static eng::Ref<PlayercontrolUI> Obj;
    static eng::Ref<CheckVehilcestatusnow> _CheckVehilceref;
    eng::Ref<eng::Object> Joystickcontrol;  // the character's on-screen joystick

    void Awake() override;

    void StartGame();
    void Showcontrols();
    void Hidecontrols();

  private:
    // Back to the pose its course rules saved, at rest, with its canvas shown and the camera beside it.
    void Respawn(eng::Component& controller, eng::Object* canvas);
};
