#pragma once
// The player's side of a level, as the level sees it. The control panels, the character and the follow
// camera belong to game/player, which builds on the level (they read the HUD, the vehicle record and the
// course rules), so the level reaches them only through the two classes here and never includes them:
//   Playerside   the in-level control panel (PlayercontrolUI), and through it the camera and character;
//   Bikecontrol  the motorbike controller (AIControl), as the vehicle record and the HUD name it.
#include "engine/core/Engine.h"
#include "game/level/Vehicletype.h"

namespace eng {
class Canvas;
}
class CheckVehilcestatusnow;

class Bikecontrol : public eng::Component {
  public:
    // The input fields that on-screen controls write; they reach the bike's physics in touch mode only.
    float accelFwd = 0;
    float accelBack = 0;
    float steerAmount = 0;
    bool brake = false;
    bool shift = false;

    // The boost left, 0 … 1 (the HUD's nitro gauge); below 0 for a bike without one.
    virtual float Nitroleft() const { return -1; }
};

class Playerside : public eng::Component {
  public:
    // The panel of the level in play, registered when it wakes (the same component as PlayercontrolUI.Obj).
    static eng::Ref<Playerside> Obj;
    // The record of the vehicle spawned for the level (PlayercontrolUI._CheckVehilceref): its spawn point
    // sets it, and the HUD, the course rules, the camera and the panels find the vehicle through it.
    static eng::Ref<CheckVehilcestatusnow> _CheckVehilceref;

    void Awake() override { Obj = this; }

    // The level has its vehicle: hook the camera and the matching control panel to it.
    virtual void StartGame() = 0;
    // The vehicle goes back to its last save point, at rest, with its panel shown (R, the respawn pages).
    virtual void Showcontrols() = 0;
    // A crash, the finish or running out of health takes the controls away.
    virtual void Hidecontrols() = 0;
    // The canvas of the car's or the motorbike's control panel; null when the scene has no such panel.
    virtual eng::Canvas* Controlcanvas(Vehicletype kind) const = 0;
    // While the player walks, outside every vehicle, the course ignores what an empty vehicle drives into.
    virtual bool PlayerOnFoot() const = 0;
    // The vehicle the player sits in now (the level's own or one a pick-up point placed); null on foot.
    virtual CheckVehilcestatusnow* Ridingvehicle() const = 0;
    // After a restart or a continue: the player back in the level's vehicle wherever it stands (out of any
    // other, off their feet), the camera in its normal view behind it and the controls given back.
    virtual void Seatplayer() = 0;

    // ---- the follow camera, as the course's triggers move it; each is false when there is no camera
    virtual bool Changecameranow() = 0;
    // 1 the long view, 3 the top view, -1 back to the normal view.
    virtual bool SetCamview(int view) = 0;
    // The finish shot, aimed at the vehicle that crossed the line.
    virtual bool FinishCam(eng::Object& vehicle) = 0;
    // The camera has stopped following (the character's side shot): a crash zone then lets the vehicle be.
    virtual bool Dontfollownow() const = 0;
};
