#pragma once
// The motorbike's physics controller: two wheel colliders it makes itself, an engine with a gearbox,
// brakes, power slides, boost with a wheelie, steering that narrows with speed, a visible lean, and the
// sounds, dust and lights that go with them. Its parts are split by aspect: AIControl.cpp (waking, the
// physics step's recipe, inputs), AIControl_Gears.cpp, AIControl_Wheels.cpp, AIControl_Sound.cpp and
// AIControl_Frame.cpp (the visible lean, wheelie and roll hold).
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/VehicleInput.h"
#include "engine/math/Color.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Playerside.h"

enum class ControlMode { simple = 1, touch = 2 };

struct WheelSetting {
    float Radius = 0.3f;
    float Weight = 1000;    // the wheel collider's mass
    float Distance = 0.2f;  // suspension travel, and how far the visible axle moves up or down
};

// The drawn wheels and their axles; each wheel carries a solid collider that takes over in a crash.
struct ConnectWheel {
    eng::Ref<eng::Object> wheelFront, wheelBack;
    eng::Ref<eng::Object> AxleFront, AxleBack;
};

struct BikeWheels {
    ConnectWheel wheels;
    WheelSetting setting;
};

struct BikeLights {
    std::vector<eng::Ref<eng::Light>> brakeLights;
};

struct BikeSounds {
    eng::Ref<eng::AudioSource> IdleEngine, LowEngine, HighEngine, lowCrash, nitro, switchGear;
};

struct BikeParticles {
    eng::Ref<eng::Object> brakeParticlePrefab;  // optional: no dust without it
    eng::Ref<eng::ParticleSystem> shiftParticle1, shiftParticle2;
};

// One kind of ground, matched by the tag of the collider under a wheel.
struct HitGround {
    std::string tag = "street";
    bool grounded = false;  // throws dust at speed
    std::string brakeSound, groundSound;
    eng::Color brakeColor;
};

struct BikeSetting {
    std::vector<HitGround> hitGround;
    eng::Ref<eng::Object> MainBody;
    eng::Ref<eng::Object> bikeSteer;  // optional
    float maxWheelie = 40;
    float speedWheelie = 30;
    float slipBrake = 3;
    float springs = 35000;
    float dampers = 4000;
    float bikePower = 120;
    float shiftPower = 150;
    float brakePower = 8000;
    eng::Vec3 shiftCentre{0, -0.6f, 0};
    float maxSteerAngle = 30;
    float maxTurn = 1.5f;
    float shiftDownRPM = 1500;
    float shiftUpRPM = 4000;
    float idleRPM = 700;
    float stiffness = 1;
    bool automaticGear = true;
    std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};  // index 0 is reverse
    float LimitBackwardSpeed = 60;
    float LimitForwardSpeed = 220;
};

struct WheelComponent {
    eng::Ref<eng::Object> wheel;
    eng::Ref<eng::Object> axle;
    eng::Ref<eng::WheelCollider> collider;
    eng::Vec3 startPos;
    float rotation = 0;
    float maxSteer = 0;
    bool drive = false;
};

// The on-screen controls' input fields (accelFwd, accelBack, steerAmount, brake, shift) are Bikecontrol's,
// the face the vehicle record and the HUD know it by.
class AIControl : public Bikecontrol {
  public:
    // The motorbike controller a vehicle record names; null for a car.
    static AIControl* Of(const CheckVehilcestatusnow& record);
    // Its boost reserve (powerShift runs 0 … 100).
    float Nitroleft() const override { return powerShift / 100; }

    ControlMode controlMode = ControlMode::simple;
    bool activeControl = false;
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;
    std::array<eng::Ref<eng::Object>, 4> Particle;  // dust per wheel, made on demand
    BikeSetting bikeSetting;
    eng::Quat SteerRotation;
    bool grounded = true;
    float MotorRotation = 0;
    bool crash = false;
    float steer = 0;
    float slip = 0;
    bool Backward = false;
    float steer2 = 0;
    float accel = 0;
    bool shifmotor = false;
    float curTorque = 100;
    float powerShift = 100;
    float flipRotate = 0;
    float speed = 0;
    std::vector<float> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                       1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                       0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250;
    float shiftDelay = 0;
    float Pitch = 0;
    float PitchDelay = 0;
    float shiftTime = 0;
    int currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0;
    float wantedRPM = 0;
    float w_rotate = 0;
    eng::Ref<eng::Rigidbody> myRigidbody;
    bool shifting = false;
    float Wheelie = 0;
    eng::Quat deltaRotation1;
    eng::Quat deltaRotation2;
    std::vector<WheelComponent> wheels;  // 0 front, 1 rear, built on waking

    // The player's motorbike: wheel colliders on layer 11, a silent wake, and `Ai` honoured.
    bool playerBike = false;
    // With the player's motorbike: a constant speed of 50 and inputs left as others write them.
    bool Ai = false;
    // Keys and a game controller write the on-screen input fields too, whenever what they say changes.
    bool deviceInput = false;
    // Full steering from the devices turns no harder than this many m/s² at speed, more on a banked road
    // (0: the whole lock). A motorbike's tyres hold twice a car's, so its keys turn it harder.
    float deviceLateralAccel = 10;
    // How the keys ramp (see eng::KeyDriving); its values are where they stand.
    eng::KeyDriving deviceKeys;
    // The player's motorbike is turned back towards level when it pitches further than this (degrees;
    // 0: never), so riding up a loose brick does not put it on its back.
    float pitchHoldDegrees = 50;
    static constexpr float kPitchHoldRate = 4;  // 1/s: how fast it turns back, by how far it is past

    static constexpr int kPlayerWheelLayer = 11;
    // The pull down (N) each wheel in the air adds, so a jump comes down fast and nose first.
    static constexpr float kAirPull = 10000;

    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    WheelComponent SetWheelComponent(eng::Object* wheel, eng::Object* axle, bool drive, float maxSteer);
    void ShiftUp();
    void ShiftDown();
    // Fills the input fields the on-screen controls write (throttle, brake as backward throttle, steering,
    // hand brake, boost); with `Ai` the throttle and steering themselves, which nothing else then sets.
    void SetInput(const eng::VehicleInput& input);
    // Degrees the front wheel turns at full steering at a speed reading (m/s × 2.7), as the wheels are
    // steered; metres between the two wheels.
    float SteerLock(float speedReading) const;
    float Wheelbase() const;
    // The m/s² full steering from the devices turns at now: deviceLateralAccel and what the road's bank
    // under the wheels adds.
    float DeviceLateral() const;

    // What a template must fill before the bike can run.
    static void CheckScene(const AIControl& bike, std::vector<std::string>& problems);

  private:
    bool IsAi() const { return playerBike && Ai; }
    float GearRatio() const;
    void ReadInputs();
    void ReadDevices();
    void UpdateBrakeLights();
    void AutomaticGearbox();
    void UpdateReverse();
    void StepWheel(int j, float& feedbackSum, int& feedbackCount);
    void WheelBrakes(int j, WheelComponent& w);
    void WheelBoost(float dt);
    void WheelGround(int j, WheelComponent& w, float dt);
    void WheelDust(int j, const WheelComponent& w, const eng::WheelHit& hit, float dt);
    void UpdateEngineSpeed(float feedbackSum, int feedbackCount);
    void ApplyTorqueAndSteering();
    void UpdateEngineSound();
    void UpdateVisibleBody(float dt);
    void HoldPitch(eng::Rigidbody& rb);

    eng::VehicleInput lastDevices_{};
};
