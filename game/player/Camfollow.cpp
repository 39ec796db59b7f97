/*
 * Places and turns the main camera once a frame, after the other objects have moved. LateUpdate
 * either keeps a fixed offset from the walking character or chases an anchor of the vehicle, with
 * Camview choosing the anchor and EndFarShots able to change Camview before it is read. Each new
 * position goes through HeldOutOfGeometry, which shortens the way from a pivot until nothing solid
 * is in between. The slow-motion shots set Camview and the time scale together, and a delayed call
 * or EndFarShots puts both back.
 */
#include "game/player/Camfollow.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/player/AIControl.h"
#include "game/player/Charactercontrol.h"
#include "game/player/PlayercontrolUI.h"

using namespace eng;

namespace {
// The lens's room: rays this far beside the middle one.
constexpr float kLensRadius = 0.3f;
// A share of full steering that counts as the player steering.
constexpr float kSteering = 0.25f;
bool FarShot(int view) {
    return view == 1 || view == 2 || view == 3;
}
}  // namespace

Ref<Camfollow> Camfollow::Obj;

// The layer stops colliding with all 32 layers, but its bit stays in kBlockingLayers, so the
// camera's rays still ask for it.
void Camfollow::Awake() {
    Obj = this;
    if (auto* world = engine().Get<PhysicsWorld>())
        for (int layer = 0; layer < 32; ++layer)
            world->IgnoreLayerCollision(kCameraOnlyLayer, layer);
}

void Camfollow::Start() {
    Cameraforwardpos = engine().CreateObject("Camerforward");
}

void Camfollow::LateUpdate() {
    // With the flag set but no Playerobj yet, the vehicle chase below goes on.
    if (FollowingPlayer && Playerobj) {
        LateUpdateMeChar();
        return;
    }
    const float dt = time().deltaTime();
    // The order matters: the anchors hang under the follow object, so it moves first, and
    // EndFarShots may set Camview to -1, which must be handled in this same frame.
    CarryFollowObject(dt);
    EndFarShots();
    if (Camview == 0) Cam();
    // Comes after the test for 0, so Cam runs once in this frame although Camview ends as 0.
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
    // The side shot does not move the camera here; it stays where Changecameranow put it and turns
    // after the target.
    if (Camview == 2 && Targetobj) transform().LookAt(Targetobj->transform().position());
    lastView_ = Camview;
}

// A course's far view or the side shot shows the jump or the stretch ahead, and hands back to the chase
// once the player takes the wheel again, or soon, so the player is never left steering from far away.
void Camfollow::EndFarShots() {
    // Real time, because the shots slow the game clock: at a scale of 0.15, 1.5 game seconds would
    // last 10 real ones.
    const double now = time().unscaledTimeExact();
    if (Camview != lastView_) {
        shotStartedAt_ = now;
        if (!FarShot(Camview)) finishShot_ = false;
    }
    if (!FarShot(Camview) || finishShot_) return;
    if (now - shotStartedAt_ < Farshotseconds && !PlayerSteers()) return;
    // A pending call would otherwise arrive later and reset the view and time scale of whatever
    // shot is running by then.
    CancelInvoke("MakeDefaultcam");
    Camview = -1;
    if (time().timeScale < 1) time().timeScale = 1;
}

bool Camfollow::PlayerSteers() const {
    if (std::abs(input().GetAxisRaw("Horizontal")) > kSteering) return true;
    const CheckVehilcestatusnow* vehicle = PlayercontrolUI::_CheckVehilceref.get();
    if (!vehicle) return false;
    if (const CarController* car = vehicle->_CarController.get()) {
        // From the devices, the steering is scaled down at speed; its share of full is what counts.
        float share = std::abs(car->driverInput.steer);
        // For example, a steer of 0.2 with a reach of 0.4 is half of full steering, and counts.
        // The floor of 0.01 prevents a division by zero.
        if (car->listenToDevices)
            share = std::max(share / std::max(0.01f, car->deviceKeys.steerReach),
                             std::abs(car->deviceKeys.steer));
        return share > kSteering;
    }
    if (const AIControl* bike = AIControl::Of(*vehicle))
        return std::abs(bike->deviceKeys.steer) > kSteering || std::abs(bike->steerAmount) > kSteering;
    return false;
}

// Falls back from the body to the look target to the camera's own place; in the last case the rays
// cover just the coming move.
Vec3 Camfollow::Pivot() const {
    if (const Rigidbody* rb = _Thisrigidobj.get()) return rb->position() + Vec3{0, kPivotHeight, 0};
    if (const Object* look = Lookobj.get()) return look->transform().position();
    return transform().position();
}

// Casts five parallel rays and lets the shortest free length decide. With 6 m wanted and one ray
// blocked at 4 m, the camera stands 3.65 m from the pivot at the default margin.
Vec3 Camfollow::HeldOutOfGeometry(Vec3 pivot, Vec3 wanted, const Rigidbody* ignore) const {
    auto* world = engine().Get<PhysicsWorld>();
    const Vec3 toWanted = wanted - pivot;
    const float length = toWanted.Length();
    if (!world || length < 1e-3f) return wanted;
    const Vec3 dir = toWanted * (1 / length);
    // Two directions across the ray, for the lens's room around it.
    Vec3 side = Cross(dir, Vec3::Up());
    // Looking straight up or down, the cross product with up vanishes, so the X axis takes its
    // place.
    if (side.SqrLength() < 1e-6f) side = Cross(dir, Vec3{1, 0, 0});
    side = side.Normalized();
    const Vec3 up = Cross(side, dir).Normalized();
    const Vec3 offsets[] = {{}, side * kLensRadius, side * -kLensRadius, up * kLensRadius, up * -kLensRadius};
    float free = length;
    for (const Vec3& offset : offsets) {
        // The pivot sits above the vehicle; the side rays start at the middle one's height.
        const Vec3 from = pivot + offset;
        float start = 0;
        RaycastHit hit;
        // Restarts 5 cm behind each hit that may be passed, for at most six casts, so a pile of
        // loose bodies cannot hold up the frame.
        for (int tries = 0; tries < 6 && start < free; ++tries) {
            if (!world->Raycast(from + dir * start, dir, free - start, kBlockingLayers, hit,
                                QueryTriggerInteraction::Ignore))
                break;
            const Rigidbody* body = hit.rigidbody;
            // A collider without a body blocks, and so does a kinematic body unless it is the
            // ignored one.
            const bool passes = body && (body == ignore || !body->isKinematic);
            if (!passes) {
                // The hit distance counts from the restart point: start 2.05 and hit 1.5 make 3.55
                // m from the ray's origin.
                free = std::min(free, start + hit.distance);
                break;
            }
            start += hit.distance + 0.05f;
        }
    }
    if (free >= length) return wanted;
    // Never less than zero, or a wall right at the pivot would push the camera out on the opposite
    // side.
    return pivot + dir * std::max(0.0f, free - Geometrymargin);
}

// The follow object trails the vehicle's heading and pitch smoothly; the anchors hang under it.
void Camfollow::CarryFollowObject(float dt) {
    Object* follow = Followobj.get();
    Rigidbody* rb = _Thisrigidobj.get();
    if (!follow || !rb) return;
    follow->transform().SetPosition(rb->position());
    const Vec3 angles = rb->rotation().EulerAngles();
    xrotvalue = angles.x;
    // Roll is left out, so a vehicle leaning or lying on its side does not tilt the anchors.
    const Quat wanted = Quat::Euler(xrotvalue, angles.y, 0);
    // Closes a share of the remaining angle each frame, 4% at 0.02 s.
    follow->transform().SetRotation(Slerp(follow->transform().rotation(), wanted, 2 * dt));
}

// A vehicle that lacks the asked anchor leaves the previous target in place.
void Camfollow::TargetAnchor(int view) {
    CheckVehilcestatusnow* vehicle = PlayercontrolUI::_CheckVehilceref.get();
    if (!vehicle) return;
    Object* anchor = view == 1 ? vehicle->CamposLong.get()
                               : (view == 3 ? vehicle->CamposTop.get() : vehicle->Campos.get());
    if (anchor) Targetobj = anchor;
}

void Camfollow::Cam() {
    Object* target = Targetobj.get();
    if (!target) return;
    const float dt = time().deltaTime();
    // No body counts as standing still, which gives the closing speed of 50.
    const float vehicleSpeed = _Thisrigidobj ? _Thisrigidobj->velocity.Length() : 0.0f;
    // Fast to close in at low speed, then keeping pace with the vehicle.
    Speed = vehicleSpeed > 5 ? 2 * vehicleSpeed : 50.0f;
    if (!dontfollownow) {
        // At 20 m/s the camera may move 40 m/s, or 0.8 m in a 0.02 s frame. dontfollownow freezes
        // this move but not the turning below.
        const Vec3 next = MoveTowards(transform().position(), target->transform().position(), Speed * dt);
        transform().SetPosition(HeldOutOfGeometry(Pivot(), next, _Thisrigidobj.get()));
    }
    if (Object* look = Lookobj.get()) {
        rot = look->transform().position() - transform().position();
        // With the camera on its look target there is no direction to turn to.
        if (rot.SqrLength() < 1e-10f) return;
        Newdir = Quat::LookRotation(rot).EulerAngles();
        transform().SetRotation(
            Slerp(transform().rotation(), Quat::Euler(Newdir), std::min(1.0f, Speed * dt)));
    }
}

// The offset is in world axes, whatever way the vehicle faces. Without a target the camera stays
// put, but the slow motion still starts.
void Camfollow::Changecameranow() {
    Camview = 2;
    if (Object* target = Targetobj.get(); target && Cameraforwardpos) {
        Cameraforwardpos->transform().SetPosition(target->transform().position() + Vec3{3, 0, 15});
        transform().SetPosition(
            HeldOutOfGeometry(Pivot(), Cameraforwardpos->transform().position(), _Thisrigidobj.get()));
    }
    Invoke("MakeDefaultcam", kSideShotSeconds);
    time().timeScale = kSideShotScale;
}

// Leaves Targetobj as it is; it is view -1 that fetches the normal anchor again.
void Camfollow::MakeDefaultcam() {
    Camview = 0;
    time().timeScale = 1;
}

// finishShot_ keeps EndFarShots from cutting this shot short, so its end is left to
// MakeDefaulttime.
void Camfollow::FinishCam() {
    Camview = 1;
    finishShot_ = true;
    Invoke("MakeDefaulttime", kFinishShotSeconds);
    time().timeScale = kFinishShotScale;
}

void Camfollow::MakeDefaulttime() {
    time().timeScale = 1;
    Camview = 0;
}

// Picks whom to follow; the switch itself also needs FollowingPlayer.
void Camfollow::FollowPlayerNow() {
    if (Charactercontrol* character = Charactercontrol::Obj.get()) Playerobj = character->Lookobj;
}

void Camfollow::LateUpdateMeChar() {
    Object* player = Playerobj.get();
    if (!player) return;
    // World axes again: the camera does not swing round when the character turns.
    Newpos = player->transform().position() + Vec3{playercharXvalue, Playercharheight, -PlayercharDistance};
    transform().SetPosition(HeldOutOfGeometry(player->transform().position(), Newpos, nullptr));
    transform().LookAt(player->transform().position());
}

// The names given to Invoke and CancelInvoke above are spelled as in these Op entries; keep them
// in step.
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
        .Field("Farshotseconds", &Camfollow::Farshotseconds)
        .Field("Geometrymargin", &Camfollow::Geometrymargin)
        .Op("Changecameranow", &Camfollow::Changecameranow)
        .Op("MakeDefaultcam", &Camfollow::MakeDefaultcam)
        .Op("FinishCam", &Camfollow::FinishCam)
        .Op("MakeDefaulttime", &Camfollow::MakeDefaulttime)
        .Op("Cam", &Camfollow::Cam)
        .Op("FollowPlayerNow", &Camfollow::FollowPlayerNow)
        .Op("LateUpdateMeChar", &Camfollow::LateUpdateMeChar);
}
