#pragma once
// The car kit's controller: a car on four wheel colliders with an engine torque curve, an automatic
// gearbox, steering that narrows with speed, brakes and a hand brake, anti-roll, a low centre of mass,
// downforce, air control and self-righting, body dents and a damage report. docs/kits-car.md has every
// field with its unit and how to tune it.
//
// On the car's root object, beside its Rigidbody (and its body collider):
//   { "type": "CarController", "fields": {
//       "wheelFrontLeft": "WheelFL", "wheelFrontRight": "WheelFR",
//       "wheelRearLeft": "WheelRL", "wheelRearRight": "WheelRR", "bodyMesh": "Body",
//       "topSpeedKmh": 180, "maxEngineTorque": 320, "grip": 1.1, "brakeTorque": 2600 } }
//
// The game talks to it in C++: enable or disable it, read its transform and rigidbody(), Repair(),
// ResetNow(), topSpeedKmh and topSpeedAtWakeKmh, and onDamage.AddListener(...) for the damage reports.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/VehicleInput.h"
#include "engine/math/Quat.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Rigidbody;
class WheelCollider;
class MeshFilter;
class CarTouchControls;
struct MeshData;

enum class CarDrive { FrontWheels = 0, RearWheels = 1, AllWheels = 2 };

// One deforming hit as the car saw it.
struct CarHit {
    float Value = 0;        // 1 for a head-on hit, 0 for a graze (|cos| of normal vs. closing velocity)
    float impactSpeed = 0;  // m/s along the contact normal
    Vec3 point;             // world, the first contact
    Vec3 normal;            // world, from the other body towards the car
};

class CarController : public Component {
  public:
    // ---- wheels (each on its own child object; the front pair steers)
    Ref<WheelCollider> wheelFrontLeft, wheelFrontRight, wheelRearLeft, wheelRearRight;
    CarDrive drive = CarDrive::RearWheels;

    // ---- engine and gearbox
    float maxEngineTorque = 320;  // N·m at the top of the torque curve (garage: acceleration)
    float idleRpm = 900;
    float peakTorqueRpm = 4200;  // the curve rises from 60 % at idle to 100 % here ...
    float maxRpm = 6800;         // ... falls to 70 % here, and the limiter cuts in above
    // Forward gears, first to top; the automatic box changes at these engine speeds.
    std::vector<float> gearRatios{3.4f, 2.3f, 1.7f, 1.3f, 1.05f, 0.86f};
    float reverseRatio = 3.3f;
    float finalDrive = 0;  // 0: set when the car wakes so that top gear reaches the top speed near maxRpm
    float shiftUpRpm = 6200;
    float shiftDownRpm = 2600;
    float shiftSeconds = 0.15f;  // drive cut while a gear changes
    // Nitro: Shift (or the boost button) multiplies the engine's torque while the tank lasts.
    float boostTorqueFactor = 1.5f;
    float boostSeconds = 3;           // a full tank; 0: no boost
    float boostRechargeSeconds = 10;  // empty to full while not boosting
    // An emptied tank burns again only once it has refilled this far (a held key would otherwise burn each
    // drop as it came in, and the gauge would never rise).
    float boostReuseFraction = 0.2f;

    // ---- speed
    float topSpeedKmh = 180;      // the drive fades out approaching it (garage: speed)
    float topSpeedAtWakeKmh = 0;  // topSpeedKmh as the car woke; Repair and RestoreTopSpeed go back to it
    float reverseTopSpeedKmh = 35;

    // ---- brakes
    float brakeTorque = 2600;      // N·m on each wheel at full pedal (garage: braking)
    float handBrakeTorque = 5000;  // N·m on each rear wheel
    float handBrakeGrip = 0.5f;    // rear sideways grip while the hand brake is on, so the tail slides
    bool antiLock = true;          // brakes ease off a wheel that starts to lock
    bool tractionControl = true;   // the drive eases off a wheel that starts to spin

    // ---- steering and grip (garage: handling)
    float maxSteerAngle = 35;         // degrees at a standstill
    float highSpeedSteerAngle = 8;    // degrees at steerNarrowSpeedKmh and above
    float steerNarrowSpeedKmh = 150;  // the lock narrows linearly up to this speed
    float steerDegreesPerSecond = 220;
    float grip = 1;  // multiplies the tyres' friction, forwards and sideways

    // ---- suspension and body
    float suspensionFrequency = 1.7f;  // Hz of each corner's bounce; 0 leaves the wheels' own springs
    float suspensionDamping = 0.45f;   // of critical
    Vec3 centerOfMass{0, 0.3f, 0};  // local; set on the rigid body when the car wakes. Low keeps it upright
    float antiRoll = 9000;          // N per metre of difference between an axle's two compressions
    float downforce = 1.2f;         // N per (m/s)² pressing the car down
    float airLeveling = 2.5f;       // 1/s: in the air the car turns level at this rate; 0 off
    float airControl = 2.0f;        // rad/s of pitch (throttle/brake) and yaw (steer) in the air
    float selfRightSeconds = 2.5f;  // on its side or roof and stopped this long: put back upright; 0 off

    // ---- damage
    Ref<MeshFilter> bodyMesh;     // the mesh that dents; empty: the first mesh filter on or below the car
    float damageMinSpeed = 5;     // m/s along the contact normal that a hit needs to deform the car
    float dentRadius = 0.7f;      // m around each contact
    float dentPerSpeed = 0.018f;  // m of dent per m/s of impact
    float maxDent = 0.3f;         // m: no point of the body is pushed in further than this
    float topSpeedLossKmh =
        4;  // per head-on hit (× Value); never below minTopSpeedFraction of the wake value
    float minTopSpeedFraction = 0.6f;
    // Deforming hits within this many seconds of a reported one belong to the same crash (a wall of
    // bricks, the car bouncing between two things): they dent the body but are not reported again.
    float crashSeconds = 0.4f;

    // ---- input
    // The driver's record. While the car is enabled and listenToDevices is set, each physics step fills it
    // from the keys, a controller and the on-screen controls; otherwise a script or the autopilot writes it.
    VehicleInput driverInput;
    bool listenToDevices = true;
    Ref<CarTouchControls> touchControls;  // empty: the first shown in the scene
    // Listening to the devices, full steering (a held key, the stick all the way, a steering button)
    // turns no harder than this many m/s² at speed (more on a banked road, by what the bank holds), so the
    // tyres keep their grip and a bend is held with one steady key; 0: the whole lock, as a script's
    // steering has it.
    float deviceLateralAccel = 7;
    // How the keys and the steering buttons ramp (see eng::KeyDriving); its values are where they stand.
    KeyDriving deviceKeys;

    // ---- the damage report: once per deforming hit, with CarHit::Value. Scene-bound calls get Value;
    // code adds run-time listeners (the game forwards them to its health bar).
    EventOf<float> onDamage;

    // ---- reading
    Rigidbody* rigidbody() const;
    float speedKmh() const { return speedKmh_; }
    float forwardSpeed() const { return forwardSpeed_; }  // m/s, negative backwards
    float engineRpm() const { return engineRpm_; }
    int gear() const { return gear_; }  // -1 reverse, 1 … forward gears
    bool isGrounded() const { return groundedWheels_ > 0; }
    float boostLeft() const { return boostLeft_; }  // 0 … 1
    bool boosting() const { return boosting_; }
    float steerAngle() const { return steerAngle_; }
    // Degrees of lock at a speed: maxSteerAngle at a standstill, narrowing to highSpeedSteerAngle.
    float SteerLock(float speedKmh) const;
    // Metres between the front and the rear axle.
    float Wheelbase() const;
    // The m/s² that full steering from the devices turns at now: deviceLateralAccel, and what the bank of
    // the road under the front wheels adds.
    float DeviceLateral() const;
    int hitCount() const { return hitCount_; }
    const CarHit& lastHit() const { return lastHit_; }
    bool isDamaged() const { return damage_.active; }

    // ---- operations
    // Undents the body exactly as it was before the first dent, and restores the top speed at wake.
    void Repair();
    // Upright (only the heading about the vertical axis kept), lifted 3 units, velocities cleared.
    void ResetNow();
    void RestoreTopSpeed() { topSpeedKmh = topSpeedAtWakeKmh; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    // The physics step, stage by stage (CarController_Drive.cpp).
    bool Ready();
    void ReadInput();
    void MeasureSpeed(float dt);
    void UpdateSteering(float dt);
    void UpdateGears(float dt);
    void UpdateEngine(float dt);
    void ApplyTorque(float dt);
    void ApplyBrakes();
    void ApplyGripAndSprings();
    void ApplyAntiRoll();
    void ApplyDownforce();
    void ApplyAirControl(float dt);
    void UpdateSelfRighting(float dt);
    void Idle();
    float TorqueCurve(float rpm) const;
    static float AxleGrip(const WheelCollider& left, const WheelCollider& right, float sign, float slip,
                          float eased);
    float DriveRatio() const;
    void ChooseFinalDrive();
    WheelCollider* Wheel(int i) const;
    bool Driven(int i) const;
    void PutUpright(float lift);
    void Axle(WheelCollider* left, WheelCollider* right);

    // Dents (CarController_Damage.cpp).
    void Dent(const Collision& collision, const CarHit& hit);
    void BeginDamage(MeshFilter& filter);

    struct DamageState {
        bool active = false;
        bool hadOwnMesh = false;                       // the filter had its own mesh before the first dent
        std::shared_ptr<const MeshData> saved;         // that mesh, to put back on repair
        std::vector<Vec3> basePositions, baseNormals;  // the fine mesh before any dent
        std::vector<std::vector<std::uint32_t>> trianglesOf;
    };

    Ref<Rigidbody> body_;
    Ref<CarTouchControls> foundTouch_;
    float touchSearchTimer_ = 0;
    float speedKmh_ = 0, forwardSpeed_ = 0;
    float engineRpm_ = 0;
    int gear_ = 1;
    bool reversing_ = false;
    float reverseTimer_ = 0;
    float shiftTimer_ = 0, shiftCooldown_ = 0;
    float steerAngle_ = 0;
    float boostLeft_ = 1;
    bool boosting_ = false;
    bool boostEmptied_ = false;  // ran dry, and has not refilled to boostReuseFraction yet
    int groundedWheels_ = 0;
    float upsideTimer_ = 0;
    float drivePedal_ = 0, brakePedal_ = 0;
    int hitCount_ = 0;
    CarHit lastHit_;
    double lastHitTime_ = -1;
    double lastCrashTime_ = -1;
    const void* lastHitOther_ = nullptr;
    DamageState damage_;
};

// Registers the car kit's component types (the controller, its camera, its on-screen controls) and the
// UI's press events they use.
void RegisterCarKit();

}  // namespace eng
