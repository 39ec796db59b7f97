/*
 * Moves the gameplay camera late in the frame, by one of two paths. With FollowingPlayer set and a
 * Playerobj known, LateUpdateMeChar places it at a fixed offset; otherwise CarryFollowObject first
 * moves the rig behind the vehicle, and then Camview decides which anchor becomes Targetobj and
 * whether Cam chases it. The shots work by changing Camview and the time scale, then having a
 * delayed call restore both, so the two must be kept in step.
 */
#include "game/player/Camfollow.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/math/Mathf.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/player/Charactercontrol.h"
#include "game/player/PlayercontrolUI.h"

using namespace eng;

Ref<Camfollow> Camfollow::Obj;

void Camfollow::Awake() {
    Obj = this;
}

void Camfollow::Start() {
    Cameraforwardpos = engine().CreateObject("Camerforward");
}

// The order of the tests matters. View -1 is handled after the test for 0, so the frame that
// resets the target to the normal anchor runs Cam once, not twice. View 0 picks no anchor itself:
// it keeps chasing whatever Targetobj holds, and -1 is what brings the normal anchor back after a
// long or top view.
void Camfollow::LateUpdate() {
    if (FollowingPlayer && Playerobj) {
        LateUpdateMeChar();
        return;
    }
    const float dt = time().deltaTime();
    CarryFollowObject(dt);
    if (Camview == 0) Cam();
    if (Camview == -1) {
        TargetAnchor(-1);
        Camview = 0;
        Cam();
    }
    if (Camview == 1) {
        TargetAnchor(1);
        Cam();
    }
    if (Camview == 3) {
        TargetAnchor(3);
        Cam();
    }
    // The side shot leaves the position alone and merely turns to the target, which passes the
    // standing camera.
    if (Camview == 2 && Targetobj) transform().LookAt(Targetobj->transform().position());
}

// The follow object trails the vehicle's heading and pitch smoothly; the anchors hang under it.
void Camfollow::CarryFollowObject(float dt) {
    Object* follow = Followobj.get();
    Rigidbody* rb = _Thisrigidobj.get();
    if (!follow || !rb) return;
    follow->transform().SetPosition(rb->position());
    const Vec3 angles = rb->rotation().EulerAngles();
    xrotvalue = angles.x;
    // Roll is forced to 0, so a leaning or tipping vehicle does not tilt the anchors. The blend of
    // 2 * dt closes about 4% of the remaining angle in a frame of 0.02 s.
    const Quat wanted = Quat::Euler(xrotvalue, angles.y, 0);
    follow->transform().SetRotation(Slerp(follow->transform().rotation(), wanted, 2 * dt));
}

void Camfollow::TargetAnchor(int view) {
    CheckVehilcestatusnow* vehicle = PlayercontrolUI::_CheckVehilceref.get();
    if (!vehicle) return;
    Object* anchor = view == 1 ? vehicle->CamposLong.get()
                               : (view == 3 ? vehicle->CamposTop.get() : vehicle->Campos.get());
    // An anchor the vehicle lacks leaves the former target in place, so the camera still has
    // something to chase.
    if (anchor) Targetobj = anchor;
}

void Camfollow::Cam() {
    Object* target = Targetobj.get();
    if (!target) return;
    const float dt = time().deltaTime();
    const float vehicleSpeed = _Thisrigidobj ? _Thisrigidobj->velocity.Length() : 0.0f;
    // Fast to close in at low speed, then keeping pace with the vehicle.
    Speed = vehicleSpeed > 5 ? 2 * vehicleSpeed : 50.0f;
    // At a vehicle speed of 10, Speed is 20 and a frame of 0.02 s moves the camera at most 0.4
    // units. With dontfollownow set the camera stays where it is but goes on turning.
    if (!dontfollownow)
        transform().SetPosition(
            MoveTowards(transform().position(), target->transform().position(), Speed * dt));
    if (Object* look = Lookobj.get()) {
        rot = look->transform().position() - transform().position();
        // With the camera practically on the look target there is no direction to turn to, so the
        // rotation is left as it was.
        if (rot.SqrLength() < 1e-10f) return;
        Newdir = Quat::LookRotation(rot).EulerAngles();
        // The turn shares Speed with the move: 50 * 0.02 reaches the full factor of 1 and faces
        // the target at once, while 20 * 0.02 turns 40% of the way.
        transform().SetRotation(
            Slerp(transform().rotation(), Quat::Euler(Newdir), std::min(1.0f, Speed * dt)));
    }
}

// The offset of 3 and 15 is along the world axes, whatever way the target faces. Without a target
// or the helper object made in Start, the camera films from where it stands.
void Camfollow::Changecameranow() {
    Camview = 2;
    if (Object* target = Targetobj.get(); target && Cameraforwardpos) {
        Cameraforwardpos->transform().SetPosition(target->transform().position() + Vec3{3, 0, 15});
        transform().SetPosition(Cameraforwardpos->transform().position());
    }
    Invoke("MakeDefaultcam", kSideShotSeconds);
    time().timeScale = kSideShotScale;
}

void Camfollow::MakeDefaultcam() {
    Camview = 0;
    time().timeScale = 1;
}

// View 1 makes LateUpdate choose the long anchor during the shot. MakeDefaulttime then returns to
// view 0, which keeps that anchor as the target.
void Camfollow::FinishCam() {
    Camview = 1;
    Invoke("MakeDefaulttime", kFinishShotSeconds);
    time().timeScale = kFinishShotScale;
}

void Camfollow::MakeDefaulttime() {
    time().timeScale = 1;
    Camview = 0;
}

// Just supplies the object to follow; the walking view also needs FollowingPlayer.
void Camfollow::FollowPlayerNow() {
    if (Charactercontrol* character = Charactercontrol::Obj.get()) Playerobj = character->Lookobj;
}

void Camfollow::LateUpdateMeChar() {
    Object* player = Playerobj.get();
    if (!player) return;
    // The offset is in world axes and does not turn with the character. Distance 4 and x 0 put the
    // camera at z - 4; distance 0 and x 4 put it at x + 4, looking towards -x.
    Newpos = player->transform().position() + Vec3{playercharXvalue, Playercharheight, -PlayercharDistance};
    transform().SetPosition(Newpos);
    transform().LookAt(player->transform().position());
}

SD_REGISTRATION(RegisterCamfollow) {
    Register<Camfollow>("Camfollow")
        .StaticField("Obj", &Camfollow::Obj)
        .Field("Targetobj", &Camfollow::Targetobj)
        .Field("Speed", &Camfollow::Speed)
        .Field("Camview", &Camfollow::Camview)
        .Field("Cameraforwardpos", &Camfollow::Cameraforwardpos)
        .Field("_Thisrigidobj", &Camfollow::_Thisrigidobj)
        .Field("xrotvalue", &Camfollow::xrotvalue)
        .Field("dontfollownow", &Camfollow::dontfollownow)
        .Field("Followobj", &Camfollow::Followobj)
        .Field("Lookobj", &Camfollow::Lookobj)
        .Field("rot", &Camfollow::rot)
        .Field("Newdir", &Camfollow::Newdir)
        .Field("Playerobj", &Camfollow::Playerobj)
        .Field("Playercharheight", &Camfollow::Playercharheight)
        .Field("PlayercharDistance", &Camfollow::PlayercharDistance)
        .Field("playercharXvalue", &Camfollow::playercharXvalue)
        .Field("Newpos", &Camfollow::Newpos)
        .Field("FollowingPlayer", &Camfollow::FollowingPlayer)
        .Op("Changecameranow", &Camfollow::Changecameranow)
        .Op("MakeDefaultcam", &Camfollow::MakeDefaultcam)
        .Op("FinishCam", &Camfollow::FinishCam)
        .Op("MakeDefaulttime", &Camfollow::MakeDefaulttime)
        .Op("Cam", &Camfollow::Cam)
        .Op("FollowPlayerNow", &Camfollow::FollowPlayerNow)
        .Op("LateUpdateMeChar", &Camfollow::LateUpdateMeChar);
}
