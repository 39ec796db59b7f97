#pragma once
#include "engine/core/Engine.h"
#include "game/level/Playerside.h"

class Charactercontrol;
namespace eng {
class Text;
}

// The in-level control panel, and the level's one way to the player's side (Playerside). Its class-wide
// record (_CheckVehilceref, kept by Playerside) names the vehicle spawned for the level, and the camera,
// the HUD and the panels find that vehicle through it. At the level's start it hooks the camera and the
// vehicle's control canvas to that vehicle, and on a respawn it puts the vehicle back at its last save
// point; it hands the course's camera views on to the follow camera. Its buttons work the character: get
// in, get out, call up a vehicle, jump.
//
// The files split it by aspect: PlayercontrolUI.cpp (the level start, the respawn, what the level asks)
// and PlayercontrolUI_Buttons.cpp (the on-foot buttons, which of them show, and the keys behind them).
class PlayercontrolUI : public Playerside {
  public:
    static eng::Ref<PlayercontrolUI> Obj;
    eng::Ref<Charactercontrol> _currentplayercontroller;  // the character writes itself here
    eng::Ref<eng::Object> Joystickcontrol;                // the character's on-screen joystick

    // The on-foot buttons; each shows only while it can act (getting out is the HUD's Getoutofcar).
    eng::Ref<eng::Object> GetInButton;
    eng::Ref<eng::Object> GetVehicleButton;
    eng::Ref<eng::Object> JumpButton;
    // The pause popup's page of the controls on every device.
    eng::Ref<eng::Object> Controlshelp;
    // The camera button's caption, and the view the player chose with it: 0 near, 1 far, 2 top. The
    // course's own shots come and go over it; back in the normal view the chosen one returns.
    eng::Ref<eng::Text> Cameraviewtext;
    int Chosenview = 0;

    static constexpr float kHoldToGetOutSeconds = 0.8f;
    static constexpr int kViews = 3;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void StartGame() override;
    void Showcontrols() override;
    void Hidecontrols() override;
    eng::Canvas* Controlcanvas(Vehicletype kind) const override;
    bool PlayerOnFoot() const override;
    bool Changecameranow() override;
    bool SetCamview(int view) override;
    bool FinishCam(eng::Object& vehicle) override;
    bool Dontfollownow() const override;

    void GetInButtonfun();
    void GetOutButtonfun();
    void GetVehilcebuttonfunc();
    void Jumpfunc();
    void ShowControlshelp();
    void HideControlshelp();
    // The camera button and C: the next of the follow camera's views.
    void Cycleview();
    void Seatplayer() override;
    CheckVehilcestatusnow* Ridingvehicle() const override;

  private:
    // Back to the pose its course rules saved, at rest, with its canvas shown and the camera beside it.
    void Respawn(eng::Component& controller, eng::Object* canvas);
    // Which buttons show now; the keys and the focus of play.
    void ShowButtons();
    void PlayKeys();
    void HoldToGetOut();
    void FocusPlay();
    // The chosen view's anchor, and the chosen view put back once the course's shot is over.
    eng::Object* ViewAnchor(int view) const;
    void KeepView();
    void ShowViewName();
    bool InPlay() const;

    // Set when a crash or the finish took the controls away; a respawn gives them back.
    bool controlsTaken_ = false;
    float enterHeld_ = 0;     // seconds Enter has been held while riding
    bool enterUsed_ = false;  // this hold has acted already (or closed a window)
};
