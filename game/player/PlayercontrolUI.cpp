#include "game/player/PlayercontrolUI.h"

#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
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
    if (Obj && Obj->Joystickcontrol) Obj->Joystickcontrol->SetActive(false);
    CheckVehilcestatusnow* record = _CheckVehilceref.get();
    if (!record) {
        log().Error("PlayercontrolUI: there is no vehicle to hook the camera and the controls to");
        return;
    }
    Camfollow* cam = Camfollow::Obj.get();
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
    if (eng::Object* follow = record->Followobj.get()) follow->transform().SetParent(nullptr, true);
    if (cam) {
        cam->Followobj = record->Followobj;
        cam->Targetobj = record->Campos;
        cam->Lookobj = record->Lookobject;
    }
    if (Carvehilceinputcontrol::Obj) Carvehilceinputcontrol::Obj->carScript = record->_CarController;
    // The level begins with the player in the vehicle.
    if (Charactercontrol* character = Charactercontrol::Obj.get()) character->SeatInVehicle(*record);
}

void PlayercontrolUI::Showcontrols() {
    log().Info("--- Car Controls Enable");
    controlsTaken_ = false;
    CheckVehilcestatusnow* record = _CheckVehilceref.get();
    if (!record) return;
    if (eng::Component* car = record->_CarController.get())
        Respawn(*car, CanvasObject(&UIcontrols::CarCanvas));
    if (Bikecontrol* bike = record->_Bikecontrolref.get())
        Respawn(*bike, CanvasObject(&UIcontrols::BikercontrolCanvas));
}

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

void PlayercontrolUI::Hidecontrols() {
    controlsTaken_ = true;
    if (Joystickcontrol) Joystickcontrol->SetActive(false);
}

// ---- what the level asks of the player's side -----------------------------------------------------------

eng::Canvas* PlayercontrolUI::Controlcanvas(Vehicletype kind) const {
    const eng::Component* panel = kind == Vehicletype::Bike
                                      ? static_cast<const eng::Component*>(Bikecontrolinputcontrol::Obj.get())
                                      : static_cast<const eng::Component*>(Carvehilceinputcontrol::Obj.get());
    return panel ? panel->GetComponent<eng::Canvas>() : nullptr;
}

bool PlayercontrolUI::PlayerOnFoot() const {
    const Charactercontrol* c = Charactercontrol::Obj.get();
    return c && !c->PlayerInsidevehicle;
}

bool PlayercontrolUI::Changecameranow() {
    Camfollow* cam = Camfollow::Obj.get();
    if (cam) cam->Changecameranow();
    return cam != nullptr;
}

bool PlayercontrolUI::SetCamview(int view) {
    Camfollow* cam = Camfollow::Obj.get();
    if (cam) cam->Camview = view;
    return cam != nullptr;
}

bool PlayercontrolUI::FinishCam(eng::Object& vehicle) {
    Camfollow* cam = Camfollow::Obj.get();
    if (!cam) return false;
    cam->FinishCam();
    cam->Targetobj = &vehicle;
    return true;
}

bool PlayercontrolUI::Dontfollownow() const {
    const Camfollow* cam = Camfollow::Obj.get();
    return cam && cam->dontfollownow;
}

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
        .Op("StartGame", &PlayercontrolUI::StartGame)
        .Op("Showcontrols", &PlayercontrolUI::Showcontrols)
        .Op("Hidecontrols", &PlayercontrolUI::Hidecontrols)
        .Op("GetInButtonfun", &PlayercontrolUI::GetInButtonfun)
        .Op("GetOutButtonfun", &PlayercontrolUI::GetOutButtonfun)
        .Op("GetVehilcebuttonfunc", &PlayercontrolUI::GetVehilcebuttonfunc)
        .Op("Jumpfunc", &PlayercontrolUI::Jumpfunc)
        .Op("ShowControlshelp", &PlayercontrolUI::ShowControlshelp)
        .Op("HideControlshelp", &PlayercontrolUI::HideControlshelp);
}
