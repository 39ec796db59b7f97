/*
 * Wakes a motorbike's wheels and runs its physics step, from reading controls to correcting pitch.
 * Awake fills `wheels`, front first, and the step, the steering sums and the switch-off all work
 * on that list. In each step, keys and on-screen controls are first brought down to `accel`,
 * `steer`, `brake` and `shift`, which the gear, wheel and engine stages then use. `crash` decides
 * whether the body is held upright or tumbles freely. The end of the code checks that a scene has
 * the needed parts and registers the fields by name.
 */
#include "game/player/AIControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicalLimits.h"
#include "game/level/CheckVehilcestatusnow.h"

using namespace eng;

// The cast gives null for an empty reference as well as for another kind of controller, so callers
// must test the result.
AIControl* AIControl::Of(const CheckVehilcestatusnow& record) {
    return dynamic_cast<AIControl*>(record._Bikecontrolref.get());
}

void AIControl::Awake() {
    if (!playerBike) log().Info("Calling Ai Script...");
    // With an automatic gearbox the bike wakes in gear; with a manual one NeutralGear keeps the
    // value it was given, true by default.
    if (bikeSetting.automaticGear) NeutralGear = false;
    myRigidbody = GetComponent<Rigidbody>();
    // The handlebar's resting turn, taken before anything steers it. Without a handlebar
    // SteerRotation stays as it was.
    if (Object* bar = bikeSetting.bikeSteer.get()) SteerRotation = bar->transform().localRotation();

    // `wheels` is a registered field and may already hold entries, so it is emptied first. The
    // order matters: SteerLock takes the steering angle from index 0, and Wheelbase measures
    // between 0 and 1.
    wheels.clear();
    wheels.push_back(SetWheelComponent(bikeWheels.wheels.wheelFront.get(), bikeWheels.wheels.AxleFront.get(),
                                       false, bikeSetting.maxSteerAngle));
    // The rear wheel drives and has a steering limit of 0; the front one steers and does not
    // drive.
    wheels.push_back(
        SetWheelComponent(bikeWheels.wheels.wheelBack.get(), bikeWheels.wheels.AxleBack.get(), true, 0));

    // A wheel with no drawn object has an entry but no collider, so it is passed over here.
    for (WheelComponent& w : wheels) {
        WheelCollider* c = w.collider.get();
        if (!c) continue;
        // Both wheels on the bike's centre plane.
        Vec3 p = c->transform().localPosition();
        // Only the sideways offset goes; the height and the place along the bike remain those of
        // the drawn wheel.
        c->transform().SetLocalPosition({0, p.y, p.z});
        c->suspensionDistance = bikeWheels.setting.Distance;
        c->suspensionSpring.spring = bikeSetting.springs;
        c->suspensionSpring.damper = bikeSetting.dampers;
        c->radius = bikeWheels.setting.Radius;
        c->mass = bikeWheels.setting.Weight;
        // Grip along the wheel peaks at a slip of 0.4 and has fallen to its lower, sliding value
        // by 0.8. Sideways the peak comes at 0.2, half that slip, and the slide begins by 0.5.
        // `stiffness` scales both curves, so one setting changes the grip in both directions.
        c->forwardFriction.asymptoteValue = 0.5f;
        c->forwardFriction.extremumSlip = 0.4f;
        c->forwardFriction.asymptoteSlip = 0.8f;
        c->forwardFriction.stiffness = bikeSetting.stiffness;
        c->sidewaysFriction.asymptoteValue = 0.75f;
        c->sidewaysFriction.extremumSlip = 0.2f;
        c->sidewaysFriction.asymptoteSlip = 0.5f;
        c->sidewaysFriction.stiffness = bikeSetting.stiffness;
    }
}

// Makes the record for one wheel and, if there is a drawn wheel, a collider for it. Without one
// the record still comes back, with an empty collider, so the front and rear keep their indices;
// code that uses a collider has to test for it.
WheelComponent AIControl::SetWheelComponent(Object* wheel, Object* axle, bool drive, float maxSteer) {
    WheelComponent w;
    w.wheel = wheel;
    w.axle = axle;
    w.drive = drive;
    w.maxSteer = maxSteer;
    if (!wheel) return w;
    // The collider's holder belongs to the bike and not to the drawn wheel, so spinning the drawn
    // wheel does not turn the collider. It takes the wheel's position but the bike's rotation,
    // which lines its rolling direction up with the bike.
    Object* holder = engine().CreateObject(wheel->name + "WheelCollider", &object());
    holder->transform().SetPosition(wheel->transform().position());
    holder->transform().SetRotation(transform().rotation());
    if (playerBike) holder->SetLayer(kPlayerWheelLayer);
    w.collider = holder->AddComponent<WheelCollider>();
    // The axle's resting place, kept so that suspension travel can be counted from it.
    if (axle) w.startPos = axle->transform().localPosition();
    return w;
}

// Switched off (the rider got off): the engine no longer drives the wheels, and they hold the bike as they
// do when the throttle is shut, so it does not ride off on the torque it was last given.
void AIControl::OnDisable() {
    // Zero motor torque alone would let the bike coast on, hence the brake torque as well. Before
    // waking the list is empty and nothing happens.
    for (WheelComponent& w : wheels)
        if (WheelCollider* col = w.collider.get()) {
            col->motorTorque = 0;
            col->brakeTorque = 3000;
        }
}

// The physics step, as a recipe. Each stage reads what the ones before it left.
void AIControl::FixedUpdate() {
    // Without a Rigidbody the whole step is skipped, inputs included.
    Rigidbody* rb = myRigidbody.get();
    if (!rb) return;
    // The reading is metres per second times 2.7, so 10 m/s reads 27. SteerLock expects this same
    // scale.
    speed = IsAi() ? 50.0f : rb->velocity.Length() * 2.7f;
    // Written anew each step, so a change of `crash` takes effect at the next one. A crashed bike
    // may roll over and turns about its own origin; a ridden one has its roll frozen and its
    // centre of mass moved by shiftCentre, by default 0.6 below the origin, which steadies it.
    if (crash) {
        rb->constraints = FreezeNone;
        rb->centerOfMass = {};
    } else {
        rb->constraints = FreezeRotationZ;
        rb->centerOfMass = bikeSetting.shiftCentre;
    }
    // Inputs come first because the brake lights and the wanted engine speed below already read
    // this step's `accel`.
    ReadInputs();
    UpdateBrakeLights();
    if (bikeSetting.automaticGear) AutomaticGearbox();
    UpdateReverse();
    // Moves a tenth of the way to `accel` × 5500 per step, so the throttle is felt with a lag. At
    // full throttle from 0 this line gives 550, and from 550 it gives 1045. The rate counts steps,
    // not seconds, so a different physics step length changes the feel.
    wantedRPM = accel * 5500 * 0.1f + wantedRPM * 0.9f;

    // Both start at zero each step. StepWheel receives them by reference for each wheel, and
    // UpdateEngineSpeed takes the totals, so it has to run after the loop.
    float feedbackSum = 0;
    int feedbackCount = 0;
    for (int j = 0; j < static_cast<int>(wheels.size()); ++j)
        StepWheel(j, feedbackSum, feedbackCount);

    UpdateEngineSpeed(feedbackSum, feedbackCount);
    ApplyTorqueAndSteering();
    UpdateEngineSound();
    // Comes last, so it corrects the spin left by the stages above.
    HoldPitch(*rb);
}

// The player's motorbike does not go over backwards (or over its front wheel) when it rides up something
// loose, a brick, a box: past `pitchHoldDegrees` it is turned back towards level, at least as fast as it
// is past the limit.
void AIControl::HoldPitch(Rigidbody& rb) {
    // A crashed bike is left to tumble, and a limit of 0 or less turns the hold off.
    if (!playerBike || crash || pitchHoldDegrees <= 0) return;
    const Vec3 forward = transform().forward();
    Vec3 flat{forward.x, 0, forward.z};
    // Pointing straight up or down, the bike has no level heading to read from `forward`. Its up
    // vector then lies level: nose up it points to the rear and is reversed, nose down it already
    // points ahead.
    if (flat.SqrLength() < 1e-6f) flat = transform().up() * (forward.y > 0 ? -1.0f : 1.0f);
    flat = flat.Normalized();
    // Rounding can push `forward.y` just past 1, where asin gives no number; the clamp prevents
    // that.
    const float pitch = std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * kRad2Deg;
    const float past = std::abs(pitch) - pitchHoldDegrees;
    if (past <= 0) return;
    // Turning about this axis brings `forward` towards level by the shortest way, whether the nose
    // is up or down. When the two directions nearly coincide there is no axis to normalise, hence
    // the test below.
    Vec3 axis = Cross(forward, flat);
    if (axis.SqrLength() < 1e-8f) return;
    axis = axis.Normalized();
    // At a pitch of 60 degrees with a limit of 50, `past` is 10 and `back` is about 0.7 rad/s.
    const float back = past * kDeg2Rad * kPitchHoldRate;
    const float now = Dot(rb.angularVelocity, axis);
    // Adds just what is missing along the axis. A bike already returning faster is left alone, and
    // spin about other axes is untouched.
    if (now < back) rb.angularVelocity = rb.angularVelocity + axis * (back - now);
}

void AIControl::ReadInputs() {
    // Read before the touch branch below, so a key pressed now counts in this same step.
    if (deviceInput && activeControl) ReadDevices();
    // SetInput has written `accel` and `steer` directly in this case, and the smoothing and
    // clearing below would overwrite them.
    if (IsAi()) return;
    if (!activeControl) {
        accel = 0;
        steer = 0;
        shift = false;
        brake = false;
        return;
    }
    // Throttle wins when both pedals are held. Steering moves at most 0.07 per step, so centre to
    // full lock takes 15 steps. `brake` and `shift` are left alone because the on-screen controls
    // write them directly.
    if (controlMode == ControlMode::touch) {
        accel = accelFwd != 0 ? accelFwd : accelBack;
        steer = MoveTowards(steer, steerAmount, 0.07f);
        return;
    }
    // Cleared before the crash test, so a crash in this mode releases throttle, boost and hand
    // brake together.
    accel = 0;
    shift = false;
    brake = false;
    if (crash) {
        steer = 0;
        return;
    }
    steer = MoveTowards(steer, input().GetAxis("Horizontal"), 0.1f);
    accel = input().GetAxis("Vertical");
    brake = input().GetButton("Jump");
    shift = input().GetKey("Left Shift") || input().GetKey("Right Shift");
}

// Only a change is written, so keys let go leave the on-screen controls in charge.
void AIControl::ReadDevices() {
    const float metresPerSecond = myRigidbody ? myRigidbody->velocity.Length() : 0.0f;
    // Uses the body's real speed and not `speed`, which stands at a fixed 50 under `Ai`.
    deviceKeys.steerReach =
        SteerReach(metresPerSecond, Wheelbase(), SteerLock(metresPerSecond * 2.7f), DeviceLateral());
    const VehicleInput now = ReadVehicleInput(input(), deviceKeys, time().deltaTime());
    if (now == lastDevices_) return;
    lastDevices_ = now;
    SetInput(now);
}

// Braking is stored as negative throttle: with no throttle and a brake of 0.4, `accel` becomes
// -0.4.
void AIControl::SetInput(const VehicleInput& in) {
    accelFwd = in.throttle;
    accelBack = -in.brake;
    steerAmount = in.steer;
    brake = in.handBrake;
    shift = in.boost;
    if (IsAi()) {
        accel = accelFwd != 0 ? accelFwd : accelBack;
        steer = steerAmount;
    }
}

float AIControl::SteerLock(float speedReading) const {
    const BikeSetting& s = bikeSetting;
    if (s.maxSteerAngle <= 0 || wheels.empty()) return 0;
    // With a limit of 30 degrees, a reading up to 30 gives the full 30, a reading of 60 gives 15,
    // and from 900 on the angle stays at 1. The zero test above keeps the division valid.
    return wheels[0].maxSteer / Clamp(speedReading / s.maxSteerAngle, 1.0f, s.maxSteerAngle);
}

float AIControl::DeviceLateral() const {
    if (deviceLateralAccel <= 0) return 0;
    // The body is held upright, so the bank is read from the ground under the wheels.
    Vec3 right = transform().right();
    // Flattened, so that its product with a ground normal is the sine of the sideways slope: a 20
    // degree bank gives about 0.34. Either direction of slope counts, the steeper wheel decides,
    // and with both wheels in the air the bank is 0.
    right.y = 0;
    float bank = 0;
    WheelHit hit;
    if (right.SqrLength() > 1e-6f)
        for (const WheelComponent& w : wheels)
            if (const WheelCollider* c = w.collider.get(); c && c->GetGroundHit(hit))
                bank = std::max(bank, std::abs(Dot(hit.normal, right.Normalized())));
    return BankedLateral(deviceLateralAccel, bank);
}

// Measured along the bike's own length, so its heading does not matter. Gives 0 when either
// collider is absent.
float AIControl::Wheelbase() const {
    if (wheels.size() < 2 || !wheels[0].collider || !wheels[1].collider) return 0;
    auto z = [&](const WheelComponent& w) {
        return transform().InverseTransformPoint(w.collider->transform().position()).z;
    };
    return std::abs(z(wheels[0]) - z(wheels[1]));
}

void AIControl::UpdateBrakeLights() {
    // Lit when braking or reversing and also when nearly at rest. The lights fade by a tenth of
    // the difference per step: from 0 towards 8 they go to 0.8, then 1.52.
    const float target = accel < 0 || speed < 1 ? 8.0f : 0.0f;
    for (const Ref<Light>& light : bikeLights.brakeLights)
        if (Light* l = light.get()) l->intensity = Lerp(l->intensity, target, 0.1f);
}

void AIControl::OnCollisionEnter(const Collision&) {
    if (AudioSource* s = bikeSounds.lowCrash.get()) s->Play();
}

// Gathers each problem instead of stopping at the first, so a template can be filled in one pass.
// The handlebar and the dust prefab are optional and are not asked for.
void AIControl::CheckScene(const AIControl& b, std::vector<std::string>& problems) {
    auto need = [&](bool present, const char* field) {
        if (!present) problems.push_back(std::string(field) + " is not set");
    };
    need(b.GetComponent<Rigidbody>() != nullptr, "the object's Rigidbody");
    const ConnectWheel& w = b.bikeWheels.wheels;
    need(bool(w.wheelFront), "bikeWheels.wheels.wheelFront");
    need(bool(w.wheelBack), "bikeWheels.wheels.wheelBack");
    need(bool(w.AxleFront), "bikeWheels.wheels.AxleFront");
    need(bool(w.AxleBack), "bikeWheels.wheels.AxleBack");
    need(bool(b.bikeSetting.MainBody), "bikeSetting.MainBody");
    const BikeSounds& s = b.bikeSounds;
    need(s.IdleEngine && s.LowEngine && s.HighEngine, "bikeSounds (IdleEngine, LowEngine, HighEngine)");
    need(s.lowCrash && s.nitro && s.switchGear, "bikeSounds (lowCrash, nitro, switchGear)");
    need(b.bikeParticles.shiftParticle1 && b.bikeParticles.shiftParticle2,
         "bikeParticles (shiftParticle1, shiftParticle2)");
    if (b.bikeSetting.gears.size() < 2)
        problems.push_back("bikeSetting.gears needs reverse and a forward gear");
    if (b.efficiencyTable.empty()) problems.push_back("efficiencyTable is empty");
}

SD_REGISTRATION(RegisterAIControl) {
    RegisterEnum<ControlMode>({{"simple", ControlMode::simple}, {"touch", ControlMode::touch}});
    RegisterRecord<WheelSetting>("WheelSetting")
        .Field("Radius", &WheelSetting::Radius, Between(0.01f, 10.0f, "m"))
        .Field("Weight", &WheelSetting::Weight, physical::Mass())
        .Field("Distance", &WheelSetting::Distance, physical::Length(10));
    RegisterRecord<ConnectWheel>("ConnectWheel")
        .Field("wheelFront", &ConnectWheel::wheelFront)
        .Field("wheelBack", &ConnectWheel::wheelBack)
        .Field("AxleFront", &ConnectWheel::AxleFront)
        .Field("AxleBack", &ConnectWheel::AxleBack);
    RegisterRecord<BikeWheels>("BikeWheels")
        .Field("wheels", &BikeWheels::wheels)
        .Field("setting", &BikeWheels::setting);
    RegisterRecord<BikeLights>("BikeLights").Field("brakeLights", &BikeLights::brakeLights);
    RegisterRecord<BikeSounds>("BikeSounds")
        .Field("IdleEngine", &BikeSounds::IdleEngine)
        .Field("LowEngine", &BikeSounds::LowEngine)
        .Field("HighEngine", &BikeSounds::HighEngine)
        .Field("lowCrash", &BikeSounds::lowCrash)
        .Field("nitro", &BikeSounds::nitro)
        .Field("switchGear", &BikeSounds::switchGear);
    RegisterRecord<BikeParticles>("BikeParticles")
        .Field("brakeParticlePrefab", &BikeParticles::brakeParticlePrefab)
        .Field("shiftParticle1", &BikeParticles::shiftParticle1)
        .Field("shiftParticle2", &BikeParticles::shiftParticle2);
    RegisterRecord<HitGround>("HitGround")
        .Field("tag", &HitGround::tag)
        .Field("grounded", &HitGround::grounded)
        .Field("brakeSound", &HitGround::brakeSound)
        .Field("groundSound", &HitGround::groundSound)
        .Field("brakeColor", &HitGround::brakeColor);
    // The gear range reaches below zero because the reverse ratio is negative.
    RegisterRecord<BikeSetting>("BikeSetting")
        .Field("hitGround", &BikeSetting::hitGround)
        .Field("MainBody", &BikeSetting::MainBody)
        .Field("bikeSteer", &BikeSetting::bikeSteer)
        .Field("maxWheelie", &BikeSetting::maxWheelie, Between(0.0f, 90.0f, "degrees"))
        .Field("speedWheelie", &BikeSetting::speedWheelie, physical::SpeedKmh())
        .Field("slipBrake", &BikeSetting::slipBrake, physical::Factor(100))
        .Field("springs", &BikeSetting::springs, physical::Factor(physical::kMaxSpring, "N/m"))
        .Field("dampers", &BikeSetting::dampers, physical::Factor(physical::kMaxDamping, "N·s/m"))
        .Field("bikePower", &BikeSetting::bikePower, physical::Torque())
        .Field("shiftPower", &BikeSetting::shiftPower, physical::Torque())
        .Field("brakePower", &BikeSetting::brakePower, physical::Torque())
        .Field("shiftCentre", &BikeSetting::shiftCentre, physical::Place(physical::kMaxOffsetM))
        .Field("maxSteerAngle", &BikeSetting::maxSteerAngle, Between(0.0f, 90.0f, "degrees"))
        .Field("maxTurn", &BikeSetting::maxTurn, physical::Factor(100))
        .Field("shiftDownRPM", &BikeSetting::shiftDownRPM, physical::Rpm())
        .Field("shiftUpRPM", &BikeSetting::shiftUpRPM, physical::Rpm())
        .Field("idleRPM", &BikeSetting::idleRPM, physical::Rpm())
        .Field("stiffness", &BikeSetting::stiffness, physical::Factor(100))
        .Field("automaticGear", &BikeSetting::automaticGear)
        .Field("gears", &BikeSetting::gears,
               EachBetween<std::vector<float>>(-100, 100, "gear ratios, reverse first"))
        .Field("LimitBackwardSpeed", &BikeSetting::LimitBackwardSpeed, physical::SpeedKmh())
        .Field("LimitForwardSpeed", &BikeSetting::LimitForwardSpeed, physical::SpeedKmh());
    RegisterRecord<WheelComponent>("WheelComponent")
        .Field("wheel", &WheelComponent::wheel)
        .Field("axle", &WheelComponent::axle)
        .Field("collider", &WheelComponent::collider)
        .Field("startPos", &WheelComponent::startPos)
        .Field("rotation", &WheelComponent::rotation)
        .Field("maxSteer", &WheelComponent::maxSteer)
        .Field("drive", &WheelComponent::drive);
    // Fields inherited from Bikecontrol name their type explicitly, as in Field<bool>: a pointer
    // to an inherited member has the base class's type, not AIControl's.
    Register<AIControl>("AIControl")
        .Field("controlMode", &AIControl::controlMode)
        .Field("activeControl", &AIControl::activeControl)
        .Field("bikeWheels", &AIControl::bikeWheels)
        .Field("bikeLights", &AIControl::bikeLights)
        .Field("bikeSounds", &AIControl::bikeSounds)
        .Field("bikeParticles", &AIControl::bikeParticles)
        .Field("Particle", &AIControl::Particle)
        .Field("bikeSetting", &AIControl::bikeSetting)
        .Field("SteerRotation", &AIControl::SteerRotation)
        .Field("grounded", &AIControl::grounded)
        .Field("MotorRotation", &AIControl::MotorRotation)
        .Field("crash", &AIControl::crash)
        .Field("steer", &AIControl::steer)
        .Field<bool>("brake", &AIControl::brake)
        .Field("slip", &AIControl::slip)
        .Field("Backward", &AIControl::Backward)
        .Field("steer2", &AIControl::steer2)
        .Field("accel", &AIControl::accel)
        .Field("shifmotor", &AIControl::shifmotor)
        .Field("curTorque", &AIControl::curTorque)
        .Field("powerShift", &AIControl::powerShift)
        .Field<bool>("shift", &AIControl::shift)
        .Field("flipRotate", &AIControl::flipRotate)
        .Field("speed", &AIControl::speed)
        .Field("efficiencyTable", &AIControl::efficiencyTable)
        .Field("efficiencyTableStep", &AIControl::efficiencyTableStep)
        .Field("shiftDelay", &AIControl::shiftDelay)
        .Field("Pitch", &AIControl::Pitch)
        .Field("PitchDelay", &AIControl::PitchDelay)
        .Field("shiftTime", &AIControl::shiftTime)
        .Field("currentGear", &AIControl::currentGear)
        .Field("NeutralGear", &AIControl::NeutralGear)
        .Field("motorRPM", &AIControl::motorRPM)
        .Field("wantedRPM", &AIControl::wantedRPM)
        .Field("w_rotate", &AIControl::w_rotate)
        .Field("myRigidbody", &AIControl::myRigidbody)
        .Field("shifting", &AIControl::shifting)
        .Field("Wheelie", &AIControl::Wheelie)
        .Field("deltaRotation1", &AIControl::deltaRotation1)
        .Field("deltaRotation2", &AIControl::deltaRotation2)
        .Field<float>("accelFwd", &AIControl::accelFwd)
        .Field<float>("accelBack", &AIControl::accelBack)
        .Field<float>("steerAmount", &AIControl::steerAmount)
        .Field("wheels", &AIControl::wheels)
        .Field("playerBike", &AIControl::playerBike)
        .Field("Ai", &AIControl::Ai)
        .Field("deviceInput", &AIControl::deviceInput)
        .Field("deviceLateralAccel", &AIControl::deviceLateralAccel)
        .Field("pitchHoldDegrees", &AIControl::pitchHoldDegrees)
        .Op("ShiftUp", &AIControl::ShiftUp)
        .Op("ShiftDown", &AIControl::ShiftDown)
        .Check(&AIControl::CheckScene);
}
