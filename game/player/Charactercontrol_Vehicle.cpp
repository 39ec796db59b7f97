// Getting into a vehicle (1 s for a car, 2 s for the motorbike's mount), riding it, and getting out at
// its drop point.
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/UIcontrols.h"
#include "game/player/AIControl.h"
#include "game/player/Bikecontrolinputcontrol.h"
#include "game/player/Camfollow.h"
#include "game/player/Carvehilceinputcontrol.h"
#include "game/player/Charactercontrol.h"
#include "game/player/PlayercontrolUI.h"

using eng::Vec3;

namespace {

// Moves the character between walking and riding. GetInVehiclenow seats it and starts a timer;
// EnableCarnow or EnableBikenow then hands over the controls and the camera, and
// GetOutFromVehilcenow undoes it all. SeatInVehicle puts the character in the riding state in one
// call, without the timer. These steps share _CheckVehilceref, which must stay set from getting in
// until getting out, and two flags: Enterintovehicle from the start of getting in,
// PlayerInsidevehicle once riding.
void ShowCanvas(eng::Ref<eng::Canvas> UIcontrols::*which, bool show) {
    UIcontrols* hud = UIcontrols::Obj.get();
    if (eng::Canvas* canvas = hud ? (hud->*which).get() : nullptr) canvas->object().SetActive(show);
}

// Passes null through, so callers need not test the component first; a component without a body
// also gives null.
eng::Rigidbody* BodyOf(eng::Component* c) {
    return c ? c->GetComponent<eng::Rigidbody>() : nullptr;
}

}  // namespace

// First half of getting in: places and freezes the character, then leaves the handover to a timed
// call. OnFoot turns false here, so a second press during the wait returns at the top and cannot
// start a second timer.
void Charactercontrol::GetInVehiclenow() {
    CheckVehilcestatusnow* vehicle = _CheckVehilceref.get();
    // Pressed away from every vehicle, or again while already getting in: nothing to do.
    if (!vehicle || !OnFoot()) return;
    // Must be set before the get-in trigger is switched off below: OnTriggerExit clears
    // _CheckVehilceref unless this flag is up, and the timed call would then find no vehicle.
    Enterintovehicle = true;
    offeredByReach_ = false;
    if (PlayercontrolUI* panel = PlayercontrolUI::Obj.get(); panel && panel->Joystickcontrol)
        panel->Joystickcontrol->SetActive(false);
    if (eng::Object* seat = vehicle->Playerpos.get())
        transform().SetPositionAndRotation(seat->transform().position(), seat->transform().rotation());
    if (eng::CharacterController* cc = controller.get()) cc->SetEnabled(false);
    if (eng::CapsuleCollider* capsule = Thiscollider.get()) capsule->SetEnabled(false);
    if (eng::Object* trigger = vehicle->Colliderobj.get()) trigger->SetActive(false);
    // Every type other than Car is mounted as a motorbike.
    if (vehicle->_Currentvehicle != Vehicletype::Car) {
        log().Info("Charactercontrol: getting onto the motorbike");
        if (eng::Animator* anim = _Thisanim.get()) anim->SetTrigger("GetOnBike");
        // Invoke finds the method by this string, so renaming EnableBikenow means changing it here
        // too. The 2 seconds leave time for the mount started above.
        Invoke("EnableBikenow", kBikeSeconds);
    } else {
        log().Info("Charactercontrol: getting into the car");
        Invoke("EnableCarnow", kCarSeconds);
    }
    // Shrunk to nothing as well as disabled; SizeColliders puts 2 and 20 back on getting out.
    if (eng::CharacterController* cc = controller.get()) cc->radius = cc->height = 0;
}

// Second half of getting in, run by the timer after 1 second. It reads the vehicle again from
// _CheckVehilceref and does nothing if that has been emptied meanwhile.
void Charactercontrol::EnableCarnow() {
    CheckVehilcestatusnow* vehicle = _CheckVehilceref.get();
    if (!vehicle) return;
    _Currentvehicle = 1;
    PlayerInsidevehicle = true;
    eng::CarController* car = vehicle->_CarController.get();
    if (car) car->SetEnabled(true);
    // The body reference set here stays, while HookCamera below goes on to point Targetobj at the
    // vehicle's Campos. Keep that order.
    if (Camfollow* cam = Camfollow::Obj.get(); cam && car) {
        cam->Targetobj = &car->object();
        cam->_Thisrigidobj = BodyOf(car);
    }
    HookCamera(*vehicle);
    RideAlong(*vehicle);
    if (Carvehilceinputcontrol::Obj) Carvehilceinputcontrol::Obj->carScript = car;
    ShowCanvas(&UIcontrols::CarCanvas, true);
    // Riding in a car moves, turns and enlarges the label (size 200); getting out returns it to
    // size 150 at height 21.
    NameLabel({0, 25, 23}, {0, -90, 0}, 200);
    log().Info("Charactercontrol: in the car");
}

// The motorbike's counterpart of EnableCarnow, run 2 seconds after the press. The character itself
// is hidden, and the vehicle's own rider figure is shown in its place, dressed to match.
void Charactercontrol::EnableBikenow() {
    CheckVehilcestatusnow* vehicle = _CheckVehilceref.get();
    if (!vehicle) return;
    _Currentvehicle = 2;
    AIControl* bike = AIControl::Of(*vehicle);
    if (Bikecontrolinputcontrol::Obj) Bikecontrolinputcontrol::Obj->bikeScript = bike;
    ShowCanvas(&UIcontrols::BikercontrolCanvas, true);
    PlayerInsidevehicle = true;
    vehicle->EnableVehilcenow();
    Camfollow* cam = Camfollow::Obj.get();
    if (bike) {
        if (cam) {
            cam->Targetobj = &bike->object();
            cam->_Thisrigidobj = BodyOf(bike);
        }
        // A kinematic body ignores forces, so the motorbike could not be driven by physics until
        // this is cleared.
        if (eng::Rigidbody* rb = BodyOf(bike)) rb->isKinematic = false;
        if (eng::Object* rider = vehicle->Dummyplayerobj.get()) {
            rider->SetActive(true);
            DressRider(*rider);
        }
        ShowBody(false);
    }
    // When the vehicle has this controller too, its body replaces the one set above for the
    // camera.
    if (eng::MotorbikeController* other = vehicle->_MotorbikeController.get(); other && cam) {
        cam->Targetobj = &other->object();
        cam->_Thisrigidobj = BodyOf(other);
    }
    HookCamera(*vehicle);
    RideAlong(*vehicle);
    log().Info("Charactercontrol: on the motorbike");
}

// Takes the riding state apart and puts the walking one back. It needs PlayerInsidevehicle, so a
// press during the 1 or 2 seconds of getting in has no effect. The vehicle reference is cleared
// late because the drop point, the heading and the trigger are all read from it.
void Charactercontrol::GetOutFromVehilcenow() {
    CheckVehilcestatusnow* vehicle = _CheckVehilceref.get();
    // Pressed away from every vehicle, or while still mounting: nothing to get out of yet.
    if (!vehicle || !PlayerInsidevehicle) return;
    _Currentvehicle = 0;
    ShowBody(true);
    if (Bikecontrol* bike = vehicle->_Bikecontrolref.get()) {
        bike->SetEnabled(false);
        if (eng::Object* rider = vehicle->Dummyplayerobj.get()) rider->SetActive(false);
    }
    if (eng::CarController* car = vehicle->_CarController.get()) car->SetEnabled(false);
    // Getting in left both colliders at radius and height 0, so the sizes are restored before the
    // colliders are enabled.
    SizeColliders(kControllerRadius, kControllerHeight, kCapsuleRadius, kCapsuleHeight);
    if (eng::CharacterController* cc = controller.get()) cc->SetEnabled(true);
    if (eng::CapsuleCollider* capsule = Thiscollider.get()) capsule->SetEnabled(true);
    // Released from the vehicle before being placed, or the character would go on moving with it.
    transform().SetParent(nullptr, true);
    PlayerInsidevehicle = false;
    if (eng::Object* drop = vehicle->Dropposition.get())
        transform().SetPositionAndRotation(drop->transform().position(), eng::Quat::Identity());
    // Walking on the way the vehicle faced: after the road has turned, the stick's up still walks away
    // from the camera, which sits behind the character along that axis.
    WalkAlong(vehicle->transform().eulerAngles().y);
    // False ends the ignoring, so motorbike wheels and the character collide again.
    if (auto* world = engine().Get<eng::PhysicsWorld>())
        world->IgnoreLayerCollision(kMotorbikeWheelLayer, kCharacterLayer, false);
    // Rebind resets the animator, so the mounting pose does not carry over into walking.
    if (eng::Animator* anim = _Thisanim.get()) anim->Rebind();
    // The get-in trigger comes back, or the vehicle could never be entered again; the vehicle's panel
    // goes, since nothing it drives answers now.
    if (eng::Object* trigger = vehicle->Colliderobj.get()) trigger->SetActive(true);
    ShowCanvas(&UIcontrols::CarCanvas, false);
    ShowCanvas(&UIcontrols::BikercontrolCanvas, false);
    // Emptied so that a new entry into the volume, or standing close, can offer a vehicle again.
    _CheckVehilceref = nullptr;
    offeredByReach_ = false;
    PlayerInsidevehicle = false;
    Enterintovehicle = false;
    NameLabel({0, 21, 0}, {0, 0, 0}, 150);
    log().Info("Charactercontrol: out of the vehicle");
    // On foot the camera keeps to the character, behind it along the walking axis.
    if (Camfollow* cam = Camfollow::Obj.get()) {
        cam->FollowPlayerNow();
        cam->FollowingPlayer = true;
    }
}

// Rounds a heading to the nearest quarter turn. Adding 45 centres each quarter on its axis: 350
// becomes 395, wraps to 35 and gives 0, forward; 100 becomes 145 and gives 1, Right; 270 becomes
// 315 and gives 3, left. Exactly 45 goes to Right. Negative headings wrap as well: -90 gives 315
// and so left. The % 4 folds a result of 4 back to 0.
void Charactercontrol::WalkAlong(float heading) {
    const int quadrant = static_cast<int>(std::floor(eng::Repeat(heading + 45, 360) / 90)) % 4;
    // The offsets must match those TriggerRules passes for the same axes, or the camera would sit
    // differently after a ride than after an axis trigger.
    switch (quadrant) {
        case 0:
            Walkingaxis(Directionenum::forward, 4, 0);
            break;
        case 1:
            Walkingaxis(Directionenum::Right, 0, -4);
            break;
        case 2:
            Walkingaxis(Directionenum::Reverse, -4, 0);
            break;
        default:
            Walkingaxis(Directionenum::left, 0, 4);
            break;
    }
}

// Reaches the riding state without the timer or the mount animation, and may be called in any
// state: on foot, halfway into a vehicle, or riding another one.
void Charactercontrol::SeatInVehicle(CheckVehilcestatusnow& vehicle) {
    CancelInvoke();  // a getting-in still under way is over
    // Out of another vehicle first (one a pick-up point placed): parked, and enterable again.
    if (CheckVehilcestatusnow* other = _CheckVehilceref.get(); other && other != &vehicle) {
        // Only a vehicle being entered or ridden has anything to switch off; one merely offered
        // keeps its state.
        if (Enterintovehicle || PlayerInsidevehicle) {
            if (eng::CarController* car = other->_CarController.get()) car->SetEnabled(false);
            if (Bikecontrol* bike = other->_Bikecontrolref.get()) bike->SetEnabled(false);
            if (eng::Object* rider = other->Dummyplayerobj.get()) rider->SetActive(false);
        }
        if (eng::Object* trigger = other->Colliderobj.get()) trigger->SetActive(true);
    }
    _CheckVehilceref = &vehicle;
    offeredByReach_ = false;
    // Raised before the trigger goes off, for the same reason as in GetInVehiclenow: the exit
    // would otherwise clear the reference just set.
    Enterintovehicle = true;
    if (eng::Object* seat = vehicle.Playerpos.get())
        transform().SetPositionAndRotation(seat->transform().position(), seat->transform().rotation());
    if (eng::CharacterController* cc = controller.get()) cc->SetEnabled(false);
    if (eng::CapsuleCollider* capsule = Thiscollider.get()) capsule->SetEnabled(false);
    if (eng::Object* trigger = vehicle.Colliderobj.get()) trigger->SetActive(false);
    if (eng::CharacterController* cc = controller.get()) cc->radius = cc->height = 0;
    const bool car = vehicle._Currentvehicle == Vehicletype::Car;
    _Currentvehicle = car ? 1 : 2;
    PlayerInsidevehicle = true;
    // Seated again after walking: the vehicle answers its panel once more.
    if (eng::CarController* controller = vehicle._CarController.get()) controller->SetEnabled(true);
    if (!car) {
        // GetOutFromVehilcenow disables this component, so a second ride has to enable it again.
        if (Bikecontrol* bike = vehicle._Bikecontrolref.get()) bike->SetEnabled(true);
        if (eng::Object* rider = vehicle.Dummyplayerobj.get()) {
            rider->SetActive(true);
            DressRider(*rider);
        }
    }
    RideAlong(vehicle);
    // A motorbike keeps the walking label (height 21, size 150); a car takes the same values as in
    // EnableCarnow.
    NameLabel(car ? Vec3{0, 25, 23} : Vec3{0, 21, 0}, car ? Vec3{0, -90, 0} : Vec3{}, car ? 200 : 150);
}

namespace {

// Null when the path does not exist or the part has no renderer, which lets DressRider skip it.
eng::MeshRenderer* Part(eng::Transform& root, std::string_view path) {
    eng::Transform* t = root.Find(path);
    return t ? t->object().GetComponent<eng::MeshRenderer>() : nullptr;
}

}  // namespace

// The rider figure on a motorbike wears the walker's clothes: jacket on the body and arms, the
// trousers and shoes below, the skin on the hands. Parts the figure or the character lack keep theirs.
void Charactercontrol::DressRider(eng::Object& rider) {
    eng::Transform& me = transform();
    struct Clothes {
        const char* from;  // the character's part
        std::initializer_list<const char*> to;
    };
    // The paths must match the names in the two models exactly, since a wrong one is skipped
    // silently. The sources are single parts: one shoe colours both boots and one hand both
    // gloves.
    const Clothes clothes[] = {
        {"Model/Hips/Torso/Jacket", {"Torso", "UpperArmL", "UpperArmR", "ForearmL", "ForearmR"}},
        {"Model/Hips/Pelvis", {"Hips", "ThighL", "ThighR", "ShinL", "ShinR"}},
        {"Model/Hips/ThighLeft/ShinLeft/Shoe", {"BootL", "BootR"}},
        {"Model/Hips/Torso/UpperArmLeft/LowerArmLeft/Hand", {"GloveL", "GloveR"}},
    };
    for (const Clothes& c : clothes) {
        const eng::MeshRenderer* from = Part(me, c.from);
        if (!from) continue;
        for (const char* name : c.to)
            if (eng::MeshRenderer* to = Part(rider.transform(), name))
                to->material.color = from->material.color;
    }
}

// Hidden, without a body, carried by the vehicle.
void Charactercontrol::RideAlong(CheckVehilcestatusnow& vehicle) {
    // The body is hidden by its renderers, not by deactivating the object, so this component stays
    // active for getting out.
    ShowBody(false);
    if (eng::CapsuleCollider* capsule = Thiscollider.get()) capsule->radius = capsule->height = 0;
    transform().SetParent(&vehicle.object().transform(), true);
}

// Used for both vehicle types. The follow object is detached so that it no longer moves rigidly
// with the vehicle. A vehicle without one passes null on to the camera.
void Charactercontrol::HookCamera(CheckVehilcestatusnow& vehicle) {
    eng::Object* follow = vehicle.Followobj.get();
    if (follow) follow->transform().SetParent(nullptr, true);
    Camfollow* cam = Camfollow::Obj.get();
    if (!cam) return;
    // Riding turns this off and getting out turns it on again; the two must stay paired.
    cam->FollowingPlayer = false;
    cam->Followobj = follow;
    cam->Targetobj = vehicle.Campos;
    cam->Lookobj = vehicle.Lookobject;
}

// Touches only these two renderers, and either may be missing.
void Charactercontrol::ShowBody(bool show) {
    for (eng::MeshRenderer* mesh : {Charactermesh.get(), Jacketmesh.get()})
        if (mesh) mesh->SetEnabled(show);
}

// Sets both colliders' sizes together but does not enable them; the caller does that.
void Charactercontrol::SizeColliders(float controllerRadius, float controllerHeight, float capsuleRadius,
                                     float capsuleHeight) {
    if (eng::CharacterController* cc = controller.get()) {
        cc->radius = controllerRadius;
        cc->height = controllerHeight;
    }
    if (eng::CapsuleCollider* capsule = Thiscollider.get()) {
        capsule->radius = capsuleRadius;
        capsule->height = capsuleHeight;
    }
}

void Charactercontrol::NameLabel(Vec3 localPosition, Vec3 localAngles, int fontSize) {
    eng::TextMesh* label = Playername.get();
    if (!label) return;
    label->transform().SetLocalPosition(localPosition);
    label->transform().SetLocalEulerAngles(localAngles);
    label->fontSize = fontSize;
}
