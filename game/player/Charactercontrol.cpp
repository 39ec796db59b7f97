/*
 * Walks the player's character while it is on foot. Each fixed step turns the stick into a heading
 * and a speed, lets Probe cancel the speed before something solid, offers a nearby vehicle through
 * the shared _CheckVehilceref, and ends in one move of the character controller. moveDirection
 * carries the velocity from step to step: its horizontal part is renewed on the ground and kept in
 * the air, while gravity works on its vertical part. Vehicles are recognised by their get-in
 * boxes, which serve both to offer them and to keep the character out of their bodies.
 */
#include "game/player/Charactercontrol.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/input/InputMap.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Preferences.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Joystick.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/GetVehicle.h"
#include "game/level/UIcontrols.h"
#include "game/player/Camfollow.h"
#include "game/player/PlayercontrolUI.h"
#include "game/progress/Crossscene.h"

using eng::Vec3;

eng::Ref<Charactercontrol> Charactercontrol::Obj;
eng::Ref<CheckVehilcestatusnow> Charactercontrol::_CheckVehilceref;

void Charactercontrol::Awake() {
    Obj = this;
    for (eng::MeshRenderer* mesh : {Charactermesh.get(), Jacketmesh.get()})
        if (mesh) mesh->castShadows = mesh->receiveShadows = false;
}

void Charactercontrol::Start() {
    // Every layer but these two; Ray uses it for the obstacle and the ground probe alike.
    _Maskval = ~((1 << kMotorbikeWheelLayer) | (1 << kGetInLayer));
    if (PlayercontrolUI* panel = PlayercontrolUI::Obj.get()) {
        if (eng::Object* stick = panel->Joystickcontrol.get())
            _Virtualjoystick = stick->GetComponent<eng::Joystick>();
        panel->_currentplayercontroller = this;
    }
    // The label over the head carries the name the player gave when the game first started.
    if (auto* prefs = engine().Get<eng::Preferences>(); prefs && Playername) {
        const std::string name = prefs->GetString("myName");
        if (!name.empty()) Playername->text = name;
    }
}

// Play is over once the level was left for a result screen.
bool Charactercontrol::Stopped() const {
    if (PlayerInsidevehicle || Enterintovehicle) return true;
    if (progress::Isfromelevelfail || progress::Isfromlevelcomplete) return true;
    const UIcontrols* hud = UIcontrols::Obj.get();
    return hud && hud->Resultshown;
}

void Charactercontrol::FixedUpdate() {
    // Skips gravity, animation and vehicle offers too, so moveDirection waits unchanged until the
    // character is on foot again.
    if (Stopped()) return;
    const float dt = time().fixedDeltaTime();
    // Without its joystick the character still hears the input axes, as the joystick would.
    if (const eng::Joystick* stick = _Virtualjoystick.get()) {
        Movexval = stick->Horizontal();
        Moveyval = stick->Vertical();
    } else {
        Movexval = eng::Clamp(input().GetAxis("Horizontal"), -1.0f, 1.0f);
        Moveyval = eng::Clamp(input().GetAxis("Vertical"), -1.0f, 1.0f);
    }

    const float cameraYaw = Camfollow::Obj ? Camfollow::Obj->transform().eulerAngles().y : 0.0f;
    Rotaionvalue = transform().eulerAngles();
    // The arguments are swapped so that stick up is 0 degrees and right is 90: right with a camera
    // yaw of 30 gives 120. A centred stick gives 0, so a standing character turns to the camera's
    // yaw.
    Yrot = std::atan2(Movexval, Moveyval) * eng::kRad2Deg + cameraYaw;
    Rotaionvalue.y = Yrot;

    const float h = std::fabs(Movexval), v = std::fabs(Moveyval);
    // The three tests overlap and the last match wins. A stick at -0.8 passes the walking test
    // because the comparison is signed, then the next line makes it a run; a stick within 0.15 on
    // both axes stops.
    if ((v > 0.15f && Moveyval < 0.5f) || (h > 0.15f && Movexval < 0.5f)) applyspeed = Walkspeed;
    if (h > 0.5f || v > 0.5f) applyspeed = Runspeed;
    if (h <= 0.15f && v <= 0.15f) applyspeed = 0;

    // Eases towards the stick by a tenth of the gap in a 0.02 s step, so the animation blends
    // instead of jumping.
    animXval = eng::Lerp(animXval, h, 5 * dt);
    animYval = eng::Lerp(animYval, v, 5 * dt);
    // Must follow the choice of applyspeed and precede its use below, or an obstacle would not
    // stop the walk.
    Probe();

    OfferNearVehicle();
    eng::CharacterController* cc = controller.get();
    if (cc && cc->isGrounded()) {
        const Vec3 along = AxisMove();
        // Sets the vertical speed to zero, dropping what gravity built up. The jump has to come
        // after this line, or it would be wiped out. The stick's tilt also scales the speed: 0.6
        // when running gives 0.6 of Runspeed.
        moveDirection = KeepOut({along.x * applyspeed, 0, along.z * applyspeed});
        // The key jumps only from the ground; the on-screen button jumps at any time.
        if (eng::JumpWentDown(input())) {
            if (PlayercontrolUI::Obj)
                PlayercontrolUI::Obj->Jumpfunc();
            else
                JumpNow();
        }
        if (eng::Animator* anim = _Thisanim.get()) {
            anim->SetFloat("Horizontal", animXval * static_cast<float>(Xvalue));
            anim->SetFloat("Vertical", animYval * static_cast<float>(Zvalue));
        }
        // Turns on the ground only, by a fifth of the remaining angle in a 0.02 s step; in the air
        // the heading stays.
        transform().SetRotation(eng::Slerp(transform().rotation(), eng::Quat::Euler(Rotaionvalue), 10 * dt));
        if (eng::Animator* anim = _Thisanim.get(); anim && anim->GetBool("Fall")) {
            // Rebind takes the animator out of its falling pose, and clearing "Fall" lets the next
            // fall start its animation again.
            anim->Rebind();
            anim->SetBool("Fall", false);
        }
    } else if (!Ray(Raycastobj ? -Raycastobj->transform().up() : Vec3{0, -1, 0}, kGroundProbe)) {
        // Nothing below within reach: a real fall, not a hop. Its animation starts once.
        if (eng::Animator* anim = _Thisanim.get(); anim && !anim->GetBool("Fall")) {
            anim->SetTrigger("Falltrigger");
            anim->SetBool("Fall", true);
        }
    }
    // Also applied on the ground, where it leaves a slight push downwards each step. dt enters
    // twice, once to turn gravity into speed and once below to turn speed into distance.
    moveDirection.y -= gravity * dt;
    if (cc) cc->Move(moveDirection * dt);
}

// ---- vehicles round the character ------------------------------------------------------------------------

std::vector<CheckVehilcestatusnow*> Charactercontrol::Vehiclesaround() {
    // Built anew on each call, with the player's own vehicle first. That vehicle may appear again
    // as a placed one, which does no harm to either caller.
    std::vector<CheckVehilcestatusnow*> out;
    if (CheckVehilcestatusnow* own = PlayercontrolUI::_CheckVehilceref.get()) out.push_back(own);
    // A placed vehicle that is switched off, or has no status component, is left out.
    for (GetVehicle* point : engine().FindObjectsOfType<GetVehicle>())
        if (eng::Object* placed = point->Vehilceobj.get(); placed && placed->activeInHierarchy())
            if (auto* record = placed->GetComponent<CheckVehilcestatusnow>()) out.push_back(record);
    return out;
}

// Gives the point measured from the box's centre in the volume's own axes, so callers compare it
// with half whichever way the vehicle is turned. On false, for a vehicle without a box, local and
// half are not filled in.
bool Charactercontrol::InGetInVolume(const CheckVehilcestatusnow& vehicle, Vec3 point, Vec3& local,
                                     Vec3& half) {
    const eng::Object* volume = vehicle.Colliderobj.get();
    const auto* box = volume ? volume->GetComponent<eng::BoxCollider>() : nullptr;
    if (!box) return false;
    local = volume->transform().InverseTransformPoint(point) - box->center;
    half = box->size * 0.5f;
    return true;
}

// Standing close to a vehicle offers it, whichever side the character came from.
void Charactercontrol::OfferNearVehicle() {
    // offeredByReach_ tells whether the present offer was made here. An offer made elsewhere is
    // neither replaced nor withdrawn by this method.
    if (_CheckVehilceref && !offeredByReach_) return;  // its own volume offered it
    const Vec3 feet = transform().position();
    CheckVehilcestatusnow* near = nullptr;
    for (CheckVehilcestatusnow* vehicle : Vehiclesaround()) {
        Vec3 local, half;
        if (!InGetInVolume(*vehicle, feet, local, half)) continue;
        // The box grows by the reach on all sides, and by one more in height.
        if (std::fabs(local.x) <= half.x + kGetInReach && std::fabs(local.z) <= half.z + kGetInReach &&
            std::fabs(local.y) <= half.y + kGetInReach + 1) {
            // The first match wins, not the nearest, so the player's own vehicle goes before the
            // placed ones.
            near = vehicle;
            break;
        }
    }
    if (near) {
        if (!_CheckVehilceref) offeredByReach_ = true;
        _CheckVehilceref = near;
    } else if (offeredByReach_) {
        // Withdraws the offer once no vehicle is in reach, but just the one made here.
        _CheckVehilceref = nullptr;
        offeredByReach_ = false;
    }
}

// Looks one step ahead: if the next position would be inside a vehicle's body and no nearer to its
// edge than now, the horizontal motion is dropped.
Vec3 Charactercontrol::KeepOut(Vec3 move) {
    const float dt = time().fixedDeltaTime();
    const Vec3 now = transform().position();
    for (CheckVehilcestatusnow* vehicle : Vehiclesaround()) {
        Vec3 here, half, there;
        if (!InGetInVolume(*vehicle, now, here, half) ||
            !InGetInVolume(*vehicle, now + move * dt, there, half))
            continue;
        // The body is taken as the get-in box less kKeepOut on each side. A box too narrow for
        // that shrinks to zero and then blocks nothing.
        const float hx = std::max(0.0f, half.x - kKeepOut), hz = std::max(0.0f, half.z - kKeepOut);
        const bool inside =
            std::fabs(there.x) < hx && std::fabs(there.z) < hz && std::fabs(there.y) < half.y + 1;
        // Into the vehicle's body: no further; out of it (a character caught inside) it may go.
        auto depth = [&](Vec3 l) {
            // The value is 0 at the centre and 1 at the body's edge, so smaller means deeper. With
            // hx 1, going from x 1.2 to 0.9 is stopped, while 0.5 to 0.6 leads out and is allowed.
            // The small floor avoids dividing by zero.
            return std::max(std::fabs(l.x) / std::max(hx, 1e-3f), std::fabs(l.z) / std::max(hz, 1e-3f));
        };
        // Keeps the vertical speed, so falling goes on beside a vehicle.
        if (inside && depth(there) <= depth(here)) return {0, move.y, 0};
    }
    return move;
}

// Something solid just ahead: stand still.
void Charactercontrol::Probe() {
    // Stops the walking but not the turning, so the player can face away from the obstacle and
    // walk on.
    if (!Ray(Raycastobj ? Raycastobj->transform().forward() : transform().forward(), kObstacleProbe)) return;
    if (eng::Animator* anim = _Thisanim.get()) {
        anim->SetFloat("Horizontal", 0);
        anim->SetFloat("Vertical", 0);
    }
    applyspeed = 0;
}

// The stick on the walking axis: which world direction "up" and "right" mean.
Vec3 Charactercontrol::AxisMove() const {
    // Stick up means +z for forward, -z for Reverse, -x for left and +x for Right; the sideways
    // axis turns along with it. A value outside the enum gives no movement.
    const float H = Movexval, V = Moveyval;
    switch (_Directionenum) {
        case Directionenum::forward:
            return {H, 0, V};
        case Directionenum::Reverse:
            return {-H, 0, -V};
        case Directionenum::left:
            return {-V, 0, H};
        case Directionenum::Right:
            return {V, 0, -H};
    }
    return {};
}

// Both probes go through solid things only: a star or a save point ahead is walked into, not stopped at.
bool Charactercontrol::Ray(Vec3 direction, float length) {
    auto* world = engine().Get<eng::PhysicsWorld>();
    // Without a physics world nothing is hit: the way ahead counts as free and the ground as out
    // of reach.
    if (!world) return false;
    const Vec3 from = Raycastobj ? Raycastobj->transform().position() : transform().position();
    // Overwrites the shared hit on each call, so its content belongs to the latest probe.
    return world->Raycast(from, direction, length, _Maskval, hit, eng::QueryTriggerInteraction::Ignore);
}

void Charactercontrol::JumpNow() {
    // Replaces the vertical speed instead of adding to it, so a jump during a fall rises as fast
    // as one from the ground. The motion itself comes with the next Move.
    moveDirection.y = jumpSpeed;
    if (eng::Animator* anim = _Thisanim.get()) anim->SetTrigger("IdleJumpTrigger");
}

void Charactercontrol::Resetcharacternow() {
    if (eng::Animator* anim = _Thisanim.get()) anim->Rebind();
}

void Charactercontrol::OnAnimatorIK(eng::Animator& animator, int) {
    // The callback may come from another animator, so anything but the character's own is ignored.
    if (!ikActive || &animator != _Thisanim.get() || !animator.isActiveAndEnabled()) return;
    const std::pair<eng::AvatarIKGoal, eng::Object*> hands[] = {
        {eng::AvatarIKGoal::LeftHand, Lefthandpos.get()}, {eng::AvatarIKGoal::RightHand, Righthandpos.get()}};
    for (auto [goal, target] : hands) {
        // A hand without a target keeps its animated pose; one with a target follows it fully, at
        // weight 1 for position and rotation.
        if (!target) continue;
        animator.SetIKPositionWeight(goal, 1);
        animator.SetIKRotationWeight(goal, 1);
        animator.SetIKPosition(goal, target->transform().position());
        animator.SetIKRotation(goal, target->transform().rotation());
    }
}

SD_REGISTRATION(RegisterCharactercontrol) {
    eng::Register<Charactercontrol>("Charactercontrol")
        .StaticField("Obj", &Charactercontrol::Obj)
        .StaticField("_CheckVehilceref", &Charactercontrol::_CheckVehilceref)
        .Field("Walkspeed", &Charactercontrol::Walkspeed)
        .Field("Runspeed", &Charactercontrol::Runspeed)
        .Field("_Virtualjoystick", &Charactercontrol::_Virtualjoystick)
        .Field("_Thisanim", &Charactercontrol::_Thisanim)
        .Field("Raycastobj", &Charactercontrol::Raycastobj)
        .Field("Lookobj", &Charactercontrol::Lookobj)
        .Field("Thiscollider", &Charactercontrol::Thiscollider)
        .Field("PlayerInsidevehicle", &Charactercontrol::PlayerInsidevehicle)
        .Field("Enterintovehicle", &Charactercontrol::Enterintovehicle)
        .Field("Charactermesh", &Charactercontrol::Charactermesh)
        .Field("Jacketmesh", &Charactercontrol::Jacketmesh)
        .Field("_Currentvehicle", &Charactercontrol::_Currentvehicle)
        .Field("_Maskval", &Charactercontrol::_Maskval)
        .Field("_Directionenum", &Charactercontrol::_Directionenum)
        .Field("Playername", &Charactercontrol::Playername)
        .Field("Rotaionvalue", &Charactercontrol::Rotaionvalue)
        .Field("Yrot", &Charactercontrol::Yrot)
        .Field("Movexval", &Charactercontrol::Movexval)
        .Field("Moveyval", &Charactercontrol::Moveyval)
        .Field("applyspeed", &Charactercontrol::applyspeed)
        .Field("animXval", &Charactercontrol::animXval)
        .Field("animYval", &Charactercontrol::animYval)
        .Field("controller", &Charactercontrol::controller)
        .Field("moveDirection", &Charactercontrol::moveDirection)
        .Field("jumpSpeed", &Charactercontrol::jumpSpeed)
        .Field("gravity", &Charactercontrol::gravity)
        .Field("Xvalue", &Charactercontrol::Xvalue)
        .Field("Zvalue", &Charactercontrol::Zvalue)
        .Field("_Getvehicleref", &Charactercontrol::_Getvehicleref)
        .Field("ikActive", &Charactercontrol::ikActive)
        .Field("Lefthandpos", &Charactercontrol::Lefthandpos)
        .Field("Righthandpos", &Charactercontrol::Righthandpos)
        .Op("JumpNow", &Charactercontrol::JumpNow)
        .Op("GetVehicleNow", &Charactercontrol::GetVehicleNow)
        .Op("Resetcharacternow", &Charactercontrol::Resetcharacternow)
        .Op("GetInVehiclenow", &Charactercontrol::GetInVehiclenow)
        .Op("EnableCarnow", &Charactercontrol::EnableCarnow)
        .Op("EnableBikenow", &Charactercontrol::EnableBikenow)
        .Op("GetOutFromVehilcenow", &Charactercontrol::GetOutFromVehilcenow);
}
