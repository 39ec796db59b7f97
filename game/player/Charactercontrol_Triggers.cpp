// What the character walks into: vehicles to get into or to call up, stars, save points, the crash
// zones, the camera's side shot and the course's walking axis.
#include <algorithm>
#include <string>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/level/CheckTrigger.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/GetVehicle.h"
#include "game/level/UIcontrols.h"
#include "game/player/AIControl.h"
#include "game/player/Camfollow.h"
#include "game/player/Charactercontrol.h"
#include "game/player/PlayercontrolUI.h"

// Turns the character's trigger contacts into game events. Contacts are counted per trigger in
// inside_, so the rules run on the first contact and are undone when the last one ends.
// TriggerRules chooses by the trigger's tag: a vehicle tag fills _CheckVehilceref, which getting
// in reads later, a star goes to the HUD's count, and an axis tag goes to Walkingaxis, which
// changes the walking axis and the camera's offsets together. The HUD, camera and panel are
// reached through references that may be empty, so each is tested before use.
void Charactercontrol::OnTriggerEnter(eng::Collider& other) {
    std::erase_if(inside_, [](const Inside& i) { return !i.trigger; });
    auto it =
        std::find_if(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.trigger == &other; });
    if (it == inside_.end()) it = inside_.insert(inside_.end(), {eng::Ref<eng::Collider>(&other), 0});
    if (it->count++ > 0) return;
    TriggerRules(other);
}

// Counts the contact down and acts only at zero. With both colliders inside, the first exit takes
// 2 to 1 and returns, the second takes 1 to 0 and goes on. An exit for a trigger not in the list
// is ignored.
void Charactercontrol::OnTriggerExit(eng::Collider& other) {
    auto it =
        std::find_if(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.trigger == &other; });
    if (it == inside_.end() || --it->count > 0) return;
    inside_.erase(it);
    eng::Object& o = other.object();
    // Getting in switches the trigger off under the character: the vehicle stays its own.
    if (o.CompareTag("CheckVehicle") && !Enterintovehicle) {
        _CheckVehilceref = nullptr;
        offeredByReach_ = false;  // standing close may offer it again at once
    }
    if (o.CompareTag("GetVehicle")) _Getvehicleref = nullptr;
}

void Charactercontrol::TriggerRules(eng::Collider& other) {
    eng::Object& o = other.object();
    UIcontrols* hud = UIcontrols::Obj.get();
    // A vehicle found through its own volume is not replaced by a second overlapping volume, while
    // one offered merely by standing close gives way.
    if (o.CompareTag("CheckVehicle") && (!_CheckVehilceref || offeredByReach_)) {
        _CheckVehilceref = o.GetComponentInParent<CheckVehilcestatusnow>();
        offeredByReach_ = false;
    }
    if (o.CompareTag("Camerachange"))
        if (Camfollow* cam = Camfollow::Obj.get()) cam->Changecameranow();
    if (o.CompareTag("GetVehicle")) {
        _Getvehicleref = o.GetComponent<GetVehicle>();
        GetVehicleNow();
    }
    // Ignored while riding. On foot, switching the controller off comes before the resume page is
    // shown.
    if (o.CompareTag("Crash") && !PlayerInsidevehicle) {
        if (eng::CharacterController* cc = controller.get()) cc->SetEnabled(false);
        if (PlayercontrolUI::Obj) PlayercontrolUI::Obj->Hidecontrols();
        if (hud) hud->ShowResumepage();
    }
    if (o.CompareTag("Savepoint")) {
        if (PlayerInsidevehicle)
            if (CheckVehilcestatusnow* vehicle = _CheckVehilceref.get()) {
                // The cast gives both branches the common type eng::Component*. Only value 2 picks
                // the motorbike; other values fall to the car controller, and an empty one leaves
                // rules null.
                eng::Component* rider = _Currentvehicle == 2
                                            ? static_cast<eng::Component*>(vehicle->_Bikecontrolref.get())
                                            : vehicle->_CarController.get();
                if (CheckTrigger* rules = rider ? rider->GetComponent<CheckTrigger>() : nullptr)
                    rules->SaveVehicleposition(o.transform());
            }
        if (hud) hud->Savepointreached(o);
    }
    if (o.CompareTag("Star")) Star(o);
    if (o.CompareTag("CharacterForward")) Walkingaxis(Directionenum::forward, 4, 0);
    if (o.CompareTag("CharacterReverse")) Walkingaxis(Directionenum::Reverse, -4, 0);
    if (o.CompareTag("CharacterLeft")) Walkingaxis(Directionenum::left, 0, 4);
    if (o.CompareTag("CharacterRight")) Walkingaxis(Directionenum::Right, 0, -4);
}

// The star is hidden before the HUD is looked up, so it disappears even without one, but then it
// is not counted.
void Charactercontrol::Star(eng::Object& star) {
    star.SetActive(false);
    UIcontrols* hud = UIcontrols::Obj.get();
    if (!hud) return;
    if (eng::Object* burst = hud->Starparticle.get()) {
        burst->transform().SetPosition(star.transform().position());
        // The burst may still be active from the last star; off and on again makes it a fresh
        // activation.
        burst->SetActive(false);
        burst->SetActive(true);
    }
    ++hud->CollectedStars;
    hud->EnableStars(hud->CollectedStars);
    log().Info("Charactercontrol: star " + std::to_string(hud->CollectedStars) + " picked up on foot");
}

// The camera offsets pair with the axis: forward is distance 4 and x 0, left is distance 0 and x
// 4.
void Charactercontrol::Walkingaxis(Directionenum axis, float distance, float xValue) {
    _Directionenum = axis;
    if (Camfollow* cam = Camfollow::Obj.get()) {
        cam->PlayercharDistance = distance;
        cam->playercharXvalue = xValue;
    }
}

void Charactercontrol::GetVehicleNow() {
    GetVehicle* offer = _Getvehicleref.get();
    if (!offer) return;
    // Walked in before the vehicle was placed: the offer waits for it.
    eng::Object* vehicle = offer->Vehilceobj.get();
    if (!vehicle) return;
    // Taken before its timed hiding: it must not vanish afterwards.
    offer->CancelInvoke("Makeitfalse");
    vehicle->SetActive(true);
    offer->object().SetActive(false);
}
