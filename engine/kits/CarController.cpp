/*
 * Sets up a four-wheeled car, runs its physics step in a fixed order, turns scripts' or devices'
 * wishes into one driver's record, and registers the car kit with the engine. Awake caches the
 * body and checks the wheels; from then on FixedUpdate does its work only while Ready finds a
 * movable body and all four wheels. Input is read first in a step, so that the steering, engine
 * and brake stages after it share the same record. Wheels are addressed by index throughout: front
 * left, front right, rear left, rear right.
 */
#include "engine/kits/CarController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/CarChaseCamera.h"
#include "engine/kits/CarTouchControls.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicalLimits.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/PressEvents.h"

namespace eng {

namespace {
// How often a listening car without on-screen controls looks for some, in seconds.
constexpr float kTouchSearchSeconds = 0.5f;
}  // namespace

// Falls back to a lookup while the cached reference is empty, so it also works before Awake. The
// result may be null.
Rigidbody* CarController::rigidbody() const {
    if (Rigidbody* rb = body_.get()) return rb;
    return GetComponent<Rigidbody>();
}

// Any index other than 0, 1 or 2 gives the rear right wheel, so callers must keep to 0 … 3. The
// result is null for a wheel that is not set.
WheelCollider* CarController::Wheel(int i) const {
    switch (i) {
        case 0:
            return wheelFrontLeft.get();
        case 1:
            return wheelFrontRight.get();
        case 2:
            return wheelRearLeft.get();
        default:
            return wheelRearRight.get();
    }
}

// For two-wheel drive the two tests must agree. With FrontWheels, wheel 0 gives true == true and
// is driven, wheel 2 gives true == false and is not; with RearWheels, wheel 2 gives false == false
// and is driven.
bool CarController::Driven(int i) const {
    return drive == CarDrive::AllWheels || (drive == CarDrive::FrontWheels) == (i < 2);
}

void CarController::Awake() {
    body_ = GetComponent<Rigidbody>();
    if (!body_)
        log().Error("CarController on " + object().name + ": no Rigidbody on its object; it cannot drive");
    if (Rigidbody* rb = body_.get()) rb->centerOfMass = centerOfMass;
    // Overwrites whatever the field held, so this is the top speed the car was set up with at this
    // moment, before later changes to topSpeedKmh.
    topSpeedAtWakeKmh = topSpeedKmh;
    if (!bodyMesh) bodyMesh = GetComponentInChildren<MeshFilter>(true);
    // Must stay in the index order of Wheel(), or the error names the wrong wheel. The errors are
    // logged once here; Ready later holds the car back without a word.
    const char* names[] = {"wheelFrontLeft", "wheelFrontRight", "wheelRearLeft", "wheelRearRight"};
    for (int i = 0; i < 4; ++i)
        if (!Wheel(i)) log().Error("CarController on " + object().name + ": " + names[i] + " is not set");
    // Zero or less asks for a ratio chosen by the car itself; a positive one is kept as it was
    // set.
    if (finalDrive <= 0) ChooseFinalDrive();
    engineRpm_ = idleRpm;
}

void CarController::OnEnable() {
    // With the timer at zero, the first step that lacks on-screen controls searches for them at
    // once instead of waiting out the interval.
    touchSearchTimer_ = 0;
}

void CarController::OnDisable() {
    Idle();
}

// No input, no drive, no brakes: the engine ticks over and the car rolls freely.
void CarController::Idle() {
    // The gear, the wheels' steering angles and the body's speed are left alone.
    driverInput = {};
    drivePedal_ = brakePedal_ = 0;
    boosting_ = false;
    engineRpm_ = idleRpm;
    // Called from OnDisable, which can come to a car with wheels not set, hence the test on each.
    for (int i = 0; i < 4; ++i)
        if (WheelCollider* w = Wheel(i)) w->motorTorque = w->brakeTorque = 0;
}

// Relies on body_ from Awake. A kinematic body is not moved by forces, so driving it would have no
// effect; wheels are tested every step because a reference can become empty during play.
bool CarController::Ready() {
    Rigidbody* rb = body_.get();
    if (!rb || rb->isKinematic) return false;
    for (int i = 0; i < 4; ++i)
        if (!Wheel(i)) return false;
    return true;
}

void CarController::FixedUpdate() {
    if (!Ready()) return;
    const float dt = time().deltaTime();
    // Comes before MeasureSpeed, so the steering reach is worked out from the speeds held before
    // this step's measurement.
    ReadInput();
    MeasureSpeed(dt);
    UpdateSteering(dt);
    ApplyGripAndSprings();
    UpdateGears(dt);
    UpdateEngine(dt);
    ApplyTorque(dt);
    ApplyBrakes();
    ApplyAntiRoll();
    ApplyDownforce();
    ApplyAirControl(dt);
    UpdateSelfRighting(dt);
}

void CarController::ReadInput() {
    // Here the record belongs to a script or another controller. It is brought into range in
    // place, so a throttle of 3 becomes 1 and readers see the corrected value; it stays in force
    // until someone writes a new one.
    if (!listenToDevices) {
        driverInput = Clamped(driverInput);
        return;
    }
    // Controls assigned by hand take precedence, and no search is made while they exist, even if
    // they are disabled.
    CarTouchControls* touch = touchControls.get();
    if (!touch) {
        touch = foundTouch_.get();
        // Controls found earlier are dropped once disabled, and the timed search begins again.
        if (!touch || !touch->isActiveAndEnabled()) {
            touch = nullptr;
            touchSearchTimer_ -= time().deltaTime();
            if (touchSearchTimer_ <= 0) {
                // Searching the scene's objects is too costly for every step. At steps of 0.02 s
                // this allows about one search in 25.
                touchSearchTimer_ = kTouchSearchSeconds;
                touch = engine().FindObjectOfType<CarTouchControls>();
                foundTouch_ = touch;
            }
        }
    }
    // Stays at its defaults, all zero and off, when there are no active controls, and so adds
    // nothing to the keys or the game controller.
    VehicleInput buttons;
    if (touch && touch->isActiveAndEnabled()) buttons = touch->Read();
    // Has to be set before ReadVehicleInput, which scales the steering by it. The speed goes in
    // without its sign, so reversing is limited like driving forwards.
    deviceKeys.steerReach =
        SteerReach(std::abs(forwardSpeed_), Wheelbase(), SteerLock(speedKmh_), deviceLateralAccel);
    driverInput = ReadVehicleInput(Component::input(), deviceKeys, time().deltaTime(), buttons);
}

float CarController::DeviceLateral() const {
    if (deviceLateralAccel <= 0) return 0;
    // A banked road holds the car in its bend: full steering may turn as much tighter as the bank holds.
    Vec3 right = transform().right();
    // Only the level direction across the car counts, so the car's own roll is not mistaken for a
    // bank in the road.
    right.y = 0;
    float bank = 0;
    WheelHit hit;
    // A car lying on its side has a right vector that points almost straight up or down; nothing
    // level is left to normalise and the bank stays 0. Otherwise the steeper of the two front
    // wheels' contacts counts: flat ground gives 0, a 20° bank about 0.34.
    if (right.SqrLength() > 1e-6f)
        for (int i = 0; i < 2; ++i)
            if (WheelCollider* w = Wheel(i); w && w->GetGroundHit(hit))
                bank = std::max(bank, std::abs(Dot(hit.normal, right.Normalized())));
    return BankedLateral(deviceLateralAccel, bank);
}

// The steering angle available at a speed, narrowing in a straight line from maxSteerAngle to
// highSpeedSteerAngle. With 35°, 10° and a narrowing speed of 100 km/h, 50 km/h gives 22.5°, and
// from 100 km/h on it stays at 10°.
float CarController::SteerLock(float speedKmh) const {
    // The lower bound of 1 avoids dividing by zero; a narrowing speed of 0 then means fully
    // narrowed from 1 km/h.
    const float narrowing = Clamp01(speedKmh / std::max(1.0f, steerNarrowSpeedKmh));
    return std::clamp(Lerp(maxSteerAngle, highSpeedSteerAngle, narrowing), 0.0f, 80.0f);
}

// Measured in the car's own space, so neither its position nor its heading matters. Front wheels
// at z 1.3 and rear ones at -1.2 give (1.3 + 1.3 + 1.2 + 1.2) × 0.5 = 2.5. Gives 0 when a wheel is
// not set.
float CarController::Wheelbase() const {
    WheelCollider* fl = Wheel(0);
    WheelCollider* fr = Wheel(1);
    WheelCollider* rl = Wheel(2);
    WheelCollider* rr = Wheel(3);
    if (!fl || !fr || !rl || !rr) return 0;
    const Transform& t = transform();
    auto z = [&](WheelCollider* w) { return t.InverseTransformPoint(w->transform().position()).z; };
    return (z(fl) + z(fr) - z(rl) - z(rr)) * 0.5f;
}

void CarController::ResetNow() {
    PutUpright(3);
}

// Lifts the car by `lift` metres and sets it level, keeping just its heading; pitch and roll are
// dropped and all motion is stopped.
void CarController::PutUpright(float lift) {
    Transform& t = transform();
    Vec3 f = t.forward();
    float heading;
    // The nose's level part must be longer than 0.1, that is, more than about 6° away from
    // vertical. Below that its direction is too uncertain to give a heading.
    if (f.x * f.x + f.z * f.z > 0.01f) {
        heading = std::atan2(f.x, f.z) * kRad2Deg;
    } else {  // nose straight up or down: the right side still knows the heading
        Vec3 r = t.right();
        // At heading h the right side points along (cos h, 0, -sin h), so this recovers h: a right
        // side along -z gives atan2(1, 0), which is 90°.
        heading = std::atan2(-r.z, r.x) * kRad2Deg;
    }
    t.SetPositionAndRotation(t.position() + Vec3{0, lift, 0}, Quat::Euler(0, heading, 0));
    // Goes through rigidbody() and not body_, so a reset also works before Awake. Without clearing
    // the velocities the car would carry its fall or tumble on from the new place.
    if (Rigidbody* rb = rigidbody()) {
        rb->velocity = {};
        rb->angularVelocity = {};
    }
    // The wheels keep a spin of their own, apart from the body's velocities, so it is stopped
    // separately.
    for (int i = 0; i < 4; ++i)
        if (WheelCollider* w = Wheel(i)) w->StopSpin();
    upsideTimer_ = 0;
}

namespace {
// A value the car computes: scripts and the state hash read it, nothing writes it.
template <class V>
void Readout(TypeBuilder<CarController>& type, std::string name, V (CarController::*get)() const) {
    auto f = std::make_shared<FieldInfo>();
    f->name = std::move(name);
    f->kind = Codec<V>::kName;
    // The cast holds because the field is added to CarController's own type; the getter pointer is
    // captured by value and outlives this call.
    f->get = [get](const Component* c, FieldIO& io) {
        return Codec<V>::Save((static_cast<const CarController*>(c)->*get)(), io);
    };
    // A write is refused with a message instead of being ignored, so a script that tries to set
    // the speed learns of it.
    f->set = [](Component*, const Json& j, FieldIO& io) { return io.Fail("the car computes this value", j); };
    type.info().fields.push_back(std::move(f));
}
}  // namespace

// The one call that makes the whole kit known: the enum and the record come before the car, whose
// drive and driverInput fields use them, and the chase camera and touch controls follow at the
// end.
void RegisterCarKit() {
    RegisterPressEvents();
    RegisterEnum<CarDrive>({{"FrontWheels", CarDrive::FrontWheels},
                            {"RearWheels", CarDrive::RearWheels},
                            {"AllWheels", CarDrive::AllWheels}});
    RegisterRecord<VehicleInput>("VehicleInput")
        .Field("throttle", &VehicleInput::throttle)
        .Field("brake", &VehicleInput::brake)
        .Field("steer", &VehicleInput::steer)
        .Field("handBrake", &VehicleInput::handBrake)
        .Field("boost", &VehicleInput::boost);
    // The quoted names are how fields are addressed from outside the code, so renaming one breaks
    // whatever refers to it. The limits beside them protect the arithmetic: gear ratios must be at
    // least 0.01, for instance, while finalDrive may be 0 because Awake reads that as a request to
    // choose one.
    auto car = Register<CarController>("CarController");
    car.Field("wheelFrontLeft", &CarController::wheelFrontLeft)
        .Field("wheelFrontRight", &CarController::wheelFrontRight)
        .Field("wheelRearLeft", &CarController::wheelRearLeft)
        .Field("wheelRearRight", &CarController::wheelRearRight)
        .Field("drive", &CarController::drive)
        .Field("maxEngineTorque", &CarController::maxEngineTorque, physical::Torque())
        .Field("idleRpm", &CarController::idleRpm, physical::Rpm())
        .Field("peakTorqueRpm", &CarController::peakTorqueRpm, physical::Rpm())
        .Field("maxRpm", &CarController::maxRpm, physical::Rpm(1))
        .Field("gearRatios", &CarController::gearRatios,
               EachBetween<std::vector<float>>(0.01f, 100, "gear ratios"))
        .Field("reverseRatio", &CarController::reverseRatio, Between(0.01f, 100.0f, "a gear ratio"))
        .Field("finalDrive", &CarController::finalDrive,
               physical::Factor(100, "a ratio; 0: set for the top speed"))
        .Field("shiftUpRpm", &CarController::shiftUpRpm, physical::Rpm())
        .Field("shiftDownRpm", &CarController::shiftDownRpm, physical::Rpm())
        .Field("shiftSeconds", &CarController::shiftSeconds, physical::Seconds(10))
        .Field("boostTorqueFactor", &CarController::boostTorqueFactor, physical::Factor(100))
        .Field("boostSeconds", &CarController::boostSeconds, physical::Seconds())
        .Field("boostRechargeSeconds", &CarController::boostRechargeSeconds, physical::Seconds())
        .Field("boostReuseFraction", &CarController::boostReuseFraction, physical::Factor(1))
        .Field("topSpeedKmh", &CarController::topSpeedKmh, physical::SpeedKmh())
        .Field("topSpeedAtWakeKmh", &CarController::topSpeedAtWakeKmh, physical::SpeedKmh())
        .Field("reverseTopSpeedKmh", &CarController::reverseTopSpeedKmh, physical::SpeedKmh())
        .Field("brakeTorque", &CarController::brakeTorque, physical::Torque())
        .Field("handBrakeTorque", &CarController::handBrakeTorque, physical::Torque())
        .Field("handBrakeGrip", &CarController::handBrakeGrip, physical::Factor(10, "grip"))
        .Field("antiLock", &CarController::antiLock)
        .Field("tractionControl", &CarController::tractionControl)
        .Field("maxSteerAngle", &CarController::maxSteerAngle, Between(0.0f, 90.0f, "degrees"))
        .Field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle, Between(0.0f, 90.0f, "degrees"))
        .Field("steerNarrowSpeedKmh", &CarController::steerNarrowSpeedKmh, physical::SpeedKmh())
        .Field("steerDegreesPerSecond", &CarController::steerDegreesPerSecond,
               physical::Factor(1e4f, "degrees a second"))
        .Field("grip", &CarController::grip, physical::Factor(10, "grip"))
        .Field("suspensionFrequency", &CarController::suspensionFrequency,
               physical::Factor(100, "Hz; 0: the wheels' own springs"))
        .Field("suspensionDamping", &CarController::suspensionDamping, physical::Factor(10, "of critical"))
        .Field("centerOfMass", &CarController::centerOfMass, physical::Place(physical::kMaxOffsetM))
        .Field("antiRoll", &CarController::antiRoll, physical::Factor(physical::kMaxSpring, "N/m"))
        .Field("downforce", &CarController::downforce, physical::Factor(1000, "N per (m/s)²"))
        .Field("airLeveling", &CarController::airLeveling, physical::Factor(100, "1/s"))
        .Field("airControl", &CarController::airControl, physical::Factor(100, "rad/s"))
        .Field("selfRightSeconds", &CarController::selfRightSeconds, physical::Seconds())
        .Field("bodyMesh", &CarController::bodyMesh)
        .Field("damageMinSpeed", &CarController::damageMinSpeed,
               physical::Factor(physical::kMaxSpeedMs, "m/s"))
        .Field("dentRadius", &CarController::dentRadius, physical::Length(100))
        .Field("dentPerSpeed", &CarController::dentPerSpeed, physical::Factor(10, "m per m/s"))
        .Field("maxDent", &CarController::maxDent, physical::Length(10))
        .Field("topSpeedLossKmh", &CarController::topSpeedLossKmh, physical::SpeedKmh())
        .Field("minTopSpeedFraction", &CarController::minTopSpeedFraction,
               physical::Factor(1, "of the top speed"))
        .Field("crashSeconds", &CarController::crashSeconds, physical::Seconds(10))
        .Field("driverInput", &CarController::driverInput)
        .Field("listenToDevices", &CarController::listenToDevices)
        .Field("touchControls", &CarController::touchControls)
        .Field("deviceLateralAccel", &CarController::deviceLateralAccel)
        .Field("onDamage", &CarController::onDamage)
        .Op("Repair", &CarController::Repair)
        .Op("ResetNow", &CarController::ResetNow)
        .Op("RestoreTopSpeed", &CarController::RestoreTopSpeed);
    // These go through getters and not member pointers, which is why the builder is kept in a
    // variable above.
    Readout(car, "speedKmh", &CarController::speedKmh);
    Readout(car, "forwardSpeed", &CarController::forwardSpeed);
    Readout(car, "engineRpm", &CarController::engineRpm);
    Readout(car, "gear", &CarController::gear);
    Readout(car, "hitCount", &CarController::hitCount);
    RegisterCarChaseCamera();
    RegisterCarTouchControls();
}

}  // namespace eng
