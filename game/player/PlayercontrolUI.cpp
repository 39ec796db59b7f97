/*
 * Ties the vehicle spawned for a level to the camera, the HUD canvases and the control panels, and
 * passes the level's camera requests on. StartGame makes the first hook-up, Showcontrols puts the
 * vehicle back at its save point, and Seatplayer puts the player back in it and resets the camera.
 * They share the class-wide vehicle record, which must be set beforehand, and controlsTaken_,
 * which Hidecontrols sets and the two restoring calls clear. The camera, HUD, character and panels
 * are looked up through their Obj and tested for null, so a scene lacking one skips that part.
 */
#include "game/player/PlayercontrolUI.h"

#include <algorithm>
#include <string>

#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/level/CheckTrigger.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/UIcontrols.h"
#include "game/player/AIControl.h"
#include "game/player/Bikecontrolinputcontrol.h"
#include "game/player/Camfollow.h"
#include "game/player/Carvehilceinputcontrol.h"
#include "game/player/Charactercontrol.h"

eng::Ref<PlayercontrolUI> PlayercontrolUI::Obj;

namespace {

// The member pointer picks which of the HUD's canvases is wanted, so one null check covers the HUD
// and the canvas alike; callers get null when either is absent.
eng::Object* CanvasObject(eng::Ref<eng::Canvas> UIcontrols::*which) {
    UIcontrols* hud = UIcontrols::Obj.get();
    eng::Canvas* canvas = hud ? (hud->*which).get() : nullptr;
    return canvas ? &canvas->object() : nullptr;
}

}  // namespace

void PlayercontrolUI::Awake() {
    Playerside::Awake();
    Obj = this;
}

void PlayercontrolUI::StartGame() {
    // Done before the record is looked at, so the joystick goes away even when there is no vehicle
    // to hook up.
    if (Obj && Obj->Joystickcontrol) Obj->Joystickcontrol->SetActive(false);
    CheckVehilcestatusnow* record = _CheckVehilceref.get();
    if (!record) {
        log().Error("PlayercontrolUI: there is no vehicle to hook the camera and the controls to");
        return;
    }
    Camfollow* cam = Camfollow::Obj.get();
    // A car controller decides the kind: with one the record is a car, without one it is taken for
    // a motorbike and its controller comes from AIControl::Of, which may give null.
    if (eng::Component* car = record->_CarController.get()) {
        if (cam) cam->_Thisrigidobj = car->GetComponent<eng::Rigidbody>();
        if (eng::Object* canvas = CanvasObject(&UIcontrols::CarCanvas)) canvas->SetActive(true);
        log().Error("---------- StartGame Car");
    } else {
        AIControl* bike = AIControl::Of(*record);
        if (cam) cam->_Thisrigidobj = bike ? bike->GetComponent<eng::Rigidbody>() : nullptr;
        if (eng::Object* canvas = CanvasObject(&UIcontrols::BikercontrolCanvas)) canvas->SetActive(true);
        if (Bikecontrolinputcontrol::Obj) Bikecontrolinputcontrol::Obj->bikeScript = bike;
    }
    log().Info("---------- StartGame Camera");
    // Unparented, the follow object no longer moves with the object it hung from; that is why
    // Seatplayer has to place it at the vehicle by hand.
    if (eng::Object* follow = record->Followobj.get()) follow->transform().SetParent(nullptr, true);
    if (cam) {
        cam->Followobj = record->Followobj;
        cam->Targetobj = record->Campos;
        cam->Lookobj = record->Lookobject;
    }
    // Runs for both kinds. For a motorbike _CarController is null, so the car panel is left with
    // no car to drive.
    if (Carvehilceinputcontrol::Obj) Carvehilceinputcontrol::Obj->carScript = record->_CarController;
    // The level begins with the player in the vehicle.
    if (Charactercontrol* character = Charactercontrol::Obj.get()) character->SeatInVehicle(*record);
}

void PlayercontrolUI::Showcontrols() {
    log().Info("--- Car Controls Enable");
    // Cleared before the record is tested, so InPlay is no longer held back by this flag even if
    // there is nothing to respawn.
    controlsTaken_ = false;
    CheckVehilcestatusnow* record = _CheckVehilceref.get();
    if (!record) return;
    if (eng::Component* car = record->_CarController.get())
        Respawn(*car, CanvasObject(&UIcontrols::CarCanvas));
    if (Bikecontrol* bike = record->_Bikecontrolref.get())
        Respawn(*bike, CanvasObject(&UIcontrols::BikercontrolCanvas));
}

// The order matters: unparent, set the pose, bring the body to rest, then move the camera, which
// reads the final position. A controller without a CheckTrigger stays where it is but is still
// stopped.
void PlayercontrolUI::Respawn(eng::Component& controller, eng::Object* canvas) {
    eng::Transform& t = controller.transform();
    auto* body = controller.GetComponent<eng::Rigidbody>();
    // Off a moving platform it rode (its exit volumes were never reached): the save point stays put.
    if (t.parent()) t.SetParent(nullptr, true);
    if (auto* rules = controller.GetComponent<CheckTrigger>()) {
        const eng::Quat rotation = eng::Quat::Euler(rules->Saverot);
        t.SetPositionAndRotation(rules->Savepos, rotation);
        // A move the vehicle's own controller asked for in its last frame must not undo this one.
        if (body) {
            // The transform and the body get the same pose: a move still pending on the body would
            // otherwise carry the vehicle away from the save point at the next physics step.
            body->MovePosition(rules->Savepos);
            body->MoveRotation(rotation);
        }
    }
    if (body) {
        body->isKinematic = false;
        // It starts again from rest: the speed it had when it fell is no part of the save.
        body->velocity = {};
        body->angularVelocity = {};
    }
    if (canvas) canvas->SetActive(true);
    if (Camfollow* cam = Camfollow::Obj.get()) cam->transform().SetPosition(t.position());
}

// Unlike Respawn this leaves the vehicle's own pose and speed alone; it seats the character, picks
// the panel, hooks up the controls and restarts the camera behind the vehicle.
void PlayercontrolUI::Seatplayer() {
    controlsTaken_ = false;
    CheckVehilcestatusnow* record = _CheckVehilceref.get();
    if (!record) return;
    if (Charactercontrol* character = Charactercontrol::Obj.get()) character->SeatInVehicle(*record);
    // The panel of the level's vehicle, its canvas switched on again after a finish switched it off.
    const bool car = record->_CarController != nullptr;
    UIcontrols* hud = UIcontrols::Obj.get();
    for (eng::Canvas* canvas :
         {hud ? hud->CarCanvas.get() : nullptr, hud ? hud->BikercontrolCanvas.get() : nullptr}) {
        if (!canvas) continue;
        // Without a HUD both list entries are null and were skipped above, so hud can be used
        // here. For a car, CarCanvas is shown and BikercontrolCanvas is hidden; for a motorbike
        // the other way round.
        const bool mine = canvas == (car ? hud->CarCanvas.get() : hud->BikercontrolCanvas.get());
        canvas->SetEnabled(true);
        canvas->object().SetActive(mine);
    }
    if (car) {
        if (Carvehilceinputcontrol::Obj) Carvehilceinputcontrol::Obj->carScript = record->_CarController;
    } else if (Bikecontrolinputcontrol::Obj) {
        Bikecontrolinputcontrol::Obj->bikeScript = AIControl::Of(*record);
    }
    if (Camfollow* cam = Camfollow::Obj.get()) {
        // Delayed calls still pending on the camera are dropped first, or one could fire later and
        // overwrite the state set below.
        cam->CancelInvoke();
        cam->FollowingPlayer = false;
        // KeepView acts only while Camview is 0, so at -1 it leaves the camera's target alone.
        cam->Camview = -1;
        cam->Followobj = record->Followobj;
        cam->Lookobj = record->Lookobject;
        // The casts give both arms of the choice one pointer type; AIControl::Of can give null,
        // hence the test below.
        eng::Component* controller = car ? static_cast<eng::Component*>(record->_CarController.get())
                                         : static_cast<eng::Component*>(AIControl::Of(*record));
        cam->_Thisrigidobj = controller ? controller->GetComponent<eng::Rigidbody>() : nullptr;
        if (controller) {
            // Straight behind the vehicle at once, not a chase across the course.
            if (eng::Object* follow = record->Followobj.get())
                follow->transform().SetPositionAndRotation(controller->transform().position(),
                                                           controller->transform().rotation());
            // The camera starts at the anchor of the view the player chose, or at the vehicle's
            // own position when that anchor is not set.
            eng::Object* anchor = ViewAnchor(Chosenview);
            cam->transform().SetPosition(anchor ? anchor->transform().position()
                                                : controller->transform().position());
        }
    }
}

// Two records are in play: this class's names the level's vehicle, Charactercontrol's the one the
// character has to do with. Null means the player is on foot.
CheckVehilcestatusnow* PlayercontrolUI::Ridingvehicle() const {
    const Charactercontrol* c = Charactercontrol::Obj.get();
    if (!c) return _CheckVehilceref.get();  // no character: the level's vehicle is driven as it is
    return c->PlayerInsidevehicle ? Charactercontrol::_CheckVehilceref.get() : nullptr;
}

// ---- the camera's views -----------------------------------------------------------------------------------

namespace {
// Indexed by Chosenview, in the order ViewAnchor uses. Raising kViews needs a name here too, or
// the new entry is a null pointer that Cycleview would add to a string.
const char* const kViewNames[PlayercontrolUI::kViews] = {"NEAR", "FAR", "TOP"};
}

// On foot it falls back to the level's vehicle. A view other than 1 or 2 gives the near anchor.
eng::Object* PlayercontrolUI::ViewAnchor(int view) const {
    CheckVehilcestatusnow* record = Ridingvehicle();
    if (!record) record = _CheckVehilceref.get();
    if (!record) return nullptr;
    return view == 1 ? record->CamposLong.get() : view == 2 ? record->CamposTop.get() : record->Campos.get();
}

void PlayercontrolUI::Cycleview() {
    // Wraps round: 0, 1, 2, then (2 + 1) % 3 = 0. KeepView below applies it at once in the normal
    // view; during a course's shot it waits for a later Update.
    Chosenview = (Chosenview + 1) % kViews;
    ShowViewName();
    log().Info(std::string("PlayercontrolUI: camera view ") + kViewNames[Chosenview]);
    KeepView();
}

void PlayercontrolUI::ShowViewName() {
    // Chosenview is a registered public field and may hold a number outside the views, so it is
    // clamped: 7 would show TOP.
    if (eng::Text* caption = Cameraviewtext.get())
        caption->text = std::string("VIEW: ") + kViewNames[std::clamp(Chosenview, 0, kViews - 1)];
}

// In the normal view the camera chases the chosen anchor; a course's shot (side, long, top, finish)
// takes it over for a while and hands back the near anchor, which is swapped for the chosen one again.
void PlayercontrolUI::KeepView() {
    Camfollow* cam = Camfollow::Obj.get();
    // Camview other than 0, or FollowingPlayer, means something else is steering the camera, and
    // its target must not be replaced.
    if (!cam || cam->FollowingPlayer || cam->Camview != 0) return;
    eng::Object* near = ViewAnchor(0);
    eng::Object* chosen = ViewAnchor(Chosenview);
    if (!chosen) return;
    eng::Object* current = cam->Targetobj.get();
    // Only over an anchor of the vehicle: the finish aims the camera at the vehicle itself.
    if (current == near || current == ViewAnchor(1) || current == ViewAnchor(2))
        if (current != chosen) cam->Targetobj = chosen;
}

// The flag makes InPlay false, so the next Update hides the on-foot buttons and the get-out button
// and ignores the play keys. The joystick is hidden here at once.
void PlayercontrolUI::Hidecontrols() {
    controlsTaken_ = true;
    if (Joystickcontrol) Joystickcontrol->SetActive(false);
}

// ---- what the level asks of the player's side -----------------------------------------------------------

eng::Canvas* PlayercontrolUI::Controlcanvas(Vehicletype kind) const {
    // The canvas is the one on the input panel's own object, not a HUD field. Kinds other than
    // Bike use the car panel, and a scene without the panel gives null.
    const eng::Component* panel = kind == Vehicletype::Bike
                                      ? static_cast<const eng::Component*>(Bikecontrolinputcontrol::Obj.get())
                                      : static_cast<const eng::Component*>(Carvehilceinputcontrol::Obj.get());
    return panel ? panel->GetComponent<eng::Canvas>() : nullptr;
}

// Without a character this is false, in line with Ridingvehicle, which then treats the level's
// vehicle as driven.
bool PlayercontrolUI::PlayerOnFoot() const {
    const Charactercontrol* c = Charactercontrol::Obj.get();
    return c && !c->PlayerInsidevehicle;
}

// The result tells the level whether there was a camera to take the request, not whether the view
// changed.
bool PlayercontrolUI::Changecameranow() {
    Camfollow* cam = Camfollow::Obj.get();
    if (cam) cam->Changecameranow();
    return cam != nullptr;
}

// A view other than 0 also suspends KeepView until Camview is 0 again.
bool PlayercontrolUI::SetCamview(int view) {
    Camfollow* cam = Camfollow::Obj.get();
    if (cam) cam->Camview = view;
    return cam != nullptr;
}

bool PlayercontrolUI::FinishCam(eng::Object& vehicle) {
    Camfollow* cam = Camfollow::Obj.get();
    if (!cam) return false;
    // The target is set after the camera's own FinishCam, so the vehicle is what it ends up aimed
    // at. KeepView leaves that target alone, as it is none of the three anchors.
    cam->FinishCam();
    cam->Targetobj = &vehicle;
    return true;
}

bool PlayercontrolUI::Dontfollownow() const {
    const Camfollow* cam = Camfollow::Obj.get();
    return cam && cam->dontfollownow;
}

// The strings are separate from the C++ names: renaming a member does not change the name it is
// looked up by. Some of the operations are defined in PlayercontrolUI_Buttons.cpp.
SD_REGISTRATION(RegisterPlayercontrolUI) {
    eng::Register<PlayercontrolUI>("PlayercontrolUI")
        .StaticField("Obj", &PlayercontrolUI::Obj)
        .StaticField("_CheckVehilceref", &PlayercontrolUI::_CheckVehilceref)
        .Field("_currentplayercontroller", &PlayercontrolUI::_currentplayercontroller)
        .Field("Joystickcontrol", &PlayercontrolUI::Joystickcontrol)
        .Field("GetInButton", &PlayercontrolUI::GetInButton)
        .Field("GetVehicleButton", &PlayercontrolUI::GetVehicleButton)
        .Field("JumpButton", &PlayercontrolUI::JumpButton)
        .Field("Controlshelp", &PlayercontrolUI::Controlshelp)
        .Field("Cameraviewtext", &PlayercontrolUI::Cameraviewtext)
        .Field("Chosenview", &PlayercontrolUI::Chosenview)
        .Op("StartGame", &PlayercontrolUI::StartGame)
        .Op("Showcontrols", &PlayercontrolUI::Showcontrols)
        .Op("Hidecontrols", &PlayercontrolUI::Hidecontrols)
        .Op("GetInButtonfun", &PlayercontrolUI::GetInButtonfun)
        .Op("GetOutButtonfun", &PlayercontrolUI::GetOutButtonfun)
        .Op("GetVehilcebuttonfunc", &PlayercontrolUI::GetVehilcebuttonfunc)
        .Op("Jumpfunc", &PlayercontrolUI::Jumpfunc)
        .Op("ShowControlshelp", &PlayercontrolUI::ShowControlshelp)
        .Op("HideControlshelp", &PlayercontrolUI::HideControlshelp)
        .Op("Cycleview", &PlayercontrolUI::Cycleview)
        .Op("Seatplayer", &PlayercontrolUI::Seatplayer);
}
