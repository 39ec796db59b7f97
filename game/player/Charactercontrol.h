#pragma once
// The player's character on foot. Each physics step turns the joystick into a heading (seen from the
// camera) and a walk or a run along the course's walking axis, with jumps, gravity, a stop at obstacles
// and a fall animation over drops. What it walks into: stars, save points, vehicles to enter or call up,
// the camera's side shot, a new walking axis. Getting into and out of vehicles is its work too.
//
// The files split it by aspect: Charactercontrol.cpp (waking, the physics step, jumping, the hands),
// Charactercontrol_Triggers.cpp (what it walks into) and Charactercontrol_Vehicle.cpp (in and out).
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/player/Directionenum.h"

namespace eng {
class CapsuleCollider;
class CharacterController;
class Collider;
class Joystick;
class MeshRenderer;
class TextMesh;
}  // namespace eng
class CheckVehilcestatusnow;
class GetVehicle;

class Charactercontrol : public eng::Component, public eng::AnimatorIKReceiver {
  public:
    static eng::Ref<Charactercontrol> Obj;
    // The vehicle beside the character (its get-in volume entered), and then the one ridden.
    static eng::Ref<CheckVehilcestatusnow> _CheckVehilceref;

    static constexpr int kMotorbikeWheelLayer = 11;
    static constexpr int kCharacterLayer = 12;
    static constexpr int kGetInLayer = 13;
    static constexpr float kObstacleProbe = 0.5f;
    static constexpr float kGroundProbe = 3;
    static constexpr float kCarSeconds = 1;
    static constexpr float kBikeSeconds = 2;
    // Sizes on foot, in the character's own units.
    static constexpr float kControllerRadius = 2;
    static constexpr float kControllerHeight = 20;
    static constexpr float kCapsuleRadius = 2.75f;
    static constexpr float kCapsuleHeight = 20;
    // Around a vehicle: GET IN is offered this far (m) outside its get-in volume, and the character never
    // walks further than this inside it (a motorbike's thin body does not stop a walker by itself).
    static constexpr float kGetInReach = 0.3f;
    static constexpr float kKeepOut = 0.15f;

    float Walkspeed = 2;
    float Runspeed = 5;
    eng::Ref<eng::Joystick> _Virtualjoystick;
    eng::Ref<eng::Animator> _Thisanim;
    eng::Ref<eng::Object> Raycastobj;
    eng::Ref<eng::Object> Lookobj;
    eng::Ref<eng::CapsuleCollider> Thiscollider;
    bool PlayerInsidevehicle = false;
    bool Enterintovehicle = false;
    eng::Ref<eng::MeshRenderer> Charactermesh;
    eng::Ref<eng::MeshRenderer> Jacketmesh;
    int _Currentvehicle = 0;  // 0 on foot, 1 car, 2 motorbike
    int _Maskval = 0;
    Directionenum _Directionenum = Directionenum::forward;
    eng::Ref<eng::TextMesh> Playername;
    eng::Vec3 Rotaionvalue;
    float Yrot = 0;
    float Movexval = 0;
    float Moveyval = 0;
    float applyspeed = 0;
    float animXval = 0;
    float animYval = 0;
    eng::RaycastHit hit;
    eng::Ref<eng::CharacterController> controller;
    eng::Vec3 moveDirection;
    float jumpSpeed = 3.5f;
    float gravity = 5;
    int Xvalue = 1;
    int Zvalue = 1;
    eng::Ref<GetVehicle> _Getvehicleref;
    bool ikActive = false;
    eng::Ref<eng::Object> Lefthandpos;
    eng::Ref<eng::Object> Righthandpos;

    // ---- engine calls
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnAnimatorIK(eng::Animator& animator, int layerIndex) override;

    // ---- on foot
    void JumpNow();
    void GetVehicleNow();
    void Resetcharacternow();

    // ---- in and out (Charactercontrol_Vehicle.cpp)
    void GetInVehiclenow();
    void EnableCarnow();
    void EnableBikenow();
    void GetOutFromVehilcenow();
    // The level begins with the player riding: seats the character in its vehicle at once.
    void SeatInVehicle(CheckVehilcestatusnow& vehicle);

    bool OnFoot() const { return !PlayerInsidevehicle && !Enterintovehicle; }

  private:
    bool Stopped() const;
    void Probe();
    eng::Vec3 AxisMove() const;
    bool Ray(eng::Vec3 direction, float length);
    // The vehicles on the course the character may walk up to: the level's own and those pick-up points
    // placed.
    std::vector<CheckVehilcestatusnow*> Vehiclesaround();
    // A point in a vehicle's get-in volume, from its centre, and the volume's half size; false without one.
    static bool InGetInVolume(const CheckVehilcestatusnow& vehicle, eng::Vec3 point, eng::Vec3& local,
                              eng::Vec3& half);
    void OfferNearVehicle();
    // The move without the part that would walk into a vehicle.
    eng::Vec3 KeepOut(eng::Vec3 move);

    void TriggerRules(eng::Collider& other);
    void Star(eng::Object& star);
    void Walkingaxis(Directionenum axis, float distance, float xValue);
    // The walking axis nearest a heading (degrees about the vertical, 0 along +z).
    void WalkAlong(float heading);

    void ShowBody(bool show);
    void SizeColliders(float controllerRadius, float controllerHeight, float capsuleRadius,
                       float capsuleHeight);
    void RideAlong(CheckVehilcestatusnow& vehicle);
    void HookCamera(CheckVehilcestatusnow& vehicle);
    void NameLabel(eng::Vec3 localPosition, eng::Vec3 localAngles, int fontSize);
    void DressRider(eng::Object& rider);

    // Each trigger is met once, though both of the character's colliders report it.
    struct Inside {
        eng::Ref<eng::Collider> trigger;
        int count = 0;
    };
    std::vector<Inside> inside_;
    bool offeredByReach_ = false;  // _CheckVehilceref was set by standing close, not by its volume
};
