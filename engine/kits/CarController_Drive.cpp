// The car's physics step after its input: steering, gearbox, engine, drive, brakes, grip, springs,
// anti-roll, downforce, air control and self-righting.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace eng {

namespace {
constexpr float kRpmPerRadPerSecond = 9.549296f;
// Share of the engine's torque that reaches the wheels.
constexpr float kDrivetrainEfficiency = 0.9f;
// Below this speed (m/s) the car counts as stopped: the brake pedal then selects reverse.
constexpr float kStoppedSpeed = 0.6f;
// How long the brake is held at a stop before it selects reverse, so braking to a stop stays a stop.
constexpr float kReverseDelaySeconds = 0.3f;
// Share of the tyre's peak grip that anti-lock and traction control allow, on the steady side of the curve.
constexpr float kGripMargin = 0.85f;
// A light brake that stops an idle car creeping, and the rolling resistance of a coasting one (N·m).
constexpr float kHoldBrakeShare = 0.3f;
constexpr float kCoastBrakeTorque = 40.0f;
// Wheel slips at which traction control and anti-lock start to ease off.
constexpr float kSpinSlip = 0.5f;
constexpr float kLockSlip = -0.5f;
constexpr float kEngineRpmRate = 9000.0f;  // rpm a second the engine speed follows its target
}  // namespace

void CarController::MeasureSpeed(float dt) {
    const Rigidbody& rb = *body_;
    forwardSpeed_ = Dot(rb.velocity, transform().forward());
    speedKmh_ = rb.velocity.Length() * 3.6f;
    groundedWheels_ = 0;
    for (int i = 0; i < 4; ++i)
        groundedWheels_ += Wheel(i)->isGrounded() ? 1 : 0;

    // The brake pedal held at a stop drives backwards; the throttle held while reversing brakes, then
    // drives forwards again.
    const VehicleInput& in = driverInput;
    const bool wantsBack = in.brake > 0.05f && in.throttle < 0.05f && forwardSpeed_ < kStoppedSpeed;
    reverseTimer_ = !reversing_ && wantsBack ? reverseTimer_ + dt : 0;
    if (reverseTimer_ >= kReverseDelaySeconds)
        reversing_ = true;
    else if (reversing_ && in.throttle > 0.05f && forwardSpeed_ > -kStoppedSpeed)
        reversing_ = false;
    drivePedal_ = reversing_ ? in.brake : in.throttle;
    brakePedal_ = reversing_ ? in.throttle : in.brake;
}

void CarController::UpdateSteering(float dt) {
    const float lock = SteerLock(speedKmh_);
    steerAngle_ = MoveTowards(steerAngle_, driverInput.steer * lock, steerDegreesPerSecond * dt);
    // The inner wheel turns tighter than the outer one, both about the rear axle's middle.
    WheelCollider* fl = Wheel(0);
    WheelCollider* fr = Wheel(1);
    const Vec3 pfl = transform().InverseTransformPoint(fl->transform().position());
    const Vec3 pfr = transform().InverseTransformPoint(fr->transform().position());
    const Vec3 prl = transform().InverseTransformPoint(Wheel(2)->transform().position());
    const Vec3 prr = transform().InverseTransformPoint(Wheel(3)->transform().position());
    const float wheelbase = (pfl.z + pfr.z - prl.z - prr.z) * 0.5f;
    const float track = std::abs(pfr.x - pfl.x);
    const float a = std::abs(steerAngle_);
    if (a < 0.01f || wheelbase <= 0.1f) {
        fl->steerAngle = fr->steerAngle = steerAngle_;
        return;
    }
    const float radius = wheelbase / std::tan(a * kDeg2Rad);
    const float inner = std::atan(wheelbase / std::max(0.1f, radius - track * 0.5f)) * kRad2Deg;
    const float outer = std::atan(wheelbase / (radius + track * 0.5f)) * kRad2Deg;
    const float sign = steerAngle_ > 0 ? 1.0f : -1.0f;
    // Turning right (positive) the right wheel is the inner one.
    fr->steerAngle = sign * (steerAngle_ > 0 ? inner : outer);
    fl->steerAngle = sign * (steerAngle_ > 0 ? outer : inner);
}

float CarController::DriveRatio() const {
    float ratio = reversing_
                      ? reverseRatio
                      : (gearRatios.empty() ? 1.0f
                                            : gearRatios[static_cast<std::size_t>(std::clamp(
                                                  gear_ - 1, 0, static_cast<int>(gearRatios.size()) - 1))]);
    return std::max(0.01f, ratio) * std::max(0.01f, finalDrive);
}

void CarController::ChooseFinalDrive() {
    // Top gear at the top speed turns the engine a little below its limiter.
    WheelCollider* w = Wheel(Driven(2) ? 2 : 0);
    const float radius = w ? std::max(0.05f, w->radius) : 0.35f;
    const float top = gearRatios.empty() ? 1.0f : std::max(0.01f, gearRatios.back());
    const float wheelRpm = std::max(1.0f, topSpeedAtWakeKmh / 3.6f) / radius * kRpmPerRadPerSecond;
    finalDrive = 0.95f * maxRpm / (wheelRpm * top);
}

void CarController::UpdateGears(float dt) {
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    shiftCooldown_ = std::max(0.0f, shiftCooldown_ - dt);
    if (reversing_) {
        gear_ = -1;
        return;
    }
    const int gears = static_cast<int>(gearRatios.size());
    if (gear_ < 1) gear_ = 1;
    if (gear_ > std::max(1, gears)) gear_ = std::max(1, gears);
    if (shiftCooldown_ > 0 || groundedWheels_ == 0 || gears < 2) return;
    // Engine speeds from the road speed, not the wheels, so a spinning wheel does not shift up.
    WheelCollider* w = Wheel(Driven(2) ? 2 : 0);
    const float wheelRpm = std::abs(forwardSpeed_) / std::max(0.05f, w->radius) * kRpmPerRadPerSecond;
    auto rpmIn = [&](int g) {
        return wheelRpm * gearRatios[static_cast<std::size_t>(g - 1)] * std::max(0.01f, finalDrive);
    };
    int next = gear_;
    if (gear_ < gears && rpmIn(gear_) > shiftUpRpm)
        next = gear_ + 1;
    else if (gear_ > 1 && rpmIn(gear_) < shiftDownRpm && rpmIn(gear_ - 1) < shiftUpRpm * 0.95f)
        next = gear_ - 1;
    if (next != gear_) {
        gear_ = next;
        shiftTimer_ = shiftSeconds;
        shiftCooldown_ = shiftSeconds + 0.4f;
    }
}

// The torque one wheel of the axle may take: what the lighter-loaded tyre passes to the ground before it
// slips, cut to `eased` while either wheel slips beyond `slip` in the direction `sign` (+1 spinning, -1
// locking). -1 when a wheel is off the ground (no limit then).
float CarController::AxleGrip(const WheelCollider& left, const WheelCollider& right, float sign, float slip,
                              float eased) {
    WheelHit l, r;
    if (!left.GetGroundHit(l) || !right.GetGroundHit(r)) return -1;
    auto peak = [](const WheelCollider& w, float load) {
        return w.forwardFriction.extremumValue * w.forwardFriction.stiffness * load * w.radius;
    };
    float cap = kGripMargin * std::min(peak(left, l.force), peak(right, r.force));
    if (std::max(sign * l.forwardSlip, sign * r.forwardSlip) > slip) cap *= eased;
    return cap;
}

float CarController::TorqueCurve(float rpm) const {
    const float peak = std::max(idleRpm + 1, peakTorqueRpm), top = std::max(peak + 1, maxRpm);
    if (rpm <= idleRpm) return 0.6f;
    if (rpm <= peak) {
        const float t = (rpm - idleRpm) / (peak - idleRpm);
        return 0.6f + 0.4f * t * (2 - t);
    }
    if (rpm <= top) {
        const float t = (rpm - peak) / (top - peak);
        return 1.0f - 0.3f * t * t;
    }
    return 0.0f;
}

void CarController::UpdateEngine(float dt) {
    float wheelRpm = 0;
    int driven = 0;
    for (int i = 0; i < 4; ++i)
        if (Driven(i)) wheelRpm += std::abs(Wheel(i)->rpm()), ++driven;
    wheelRpm /= std::max(1, driven);
    // The clutch slips at low speed, so the engine revs up with the throttle before the wheels follow.
    const float coupled = wheelRpm * DriveRatio();
    const float launch = idleRpm + drivePedal_ * (peakTorqueRpm - idleRpm) * 0.7f;
    const float target = std::clamp(std::max(coupled, launch), idleRpm, maxRpm * 1.02f);
    engineRpm_ = MoveTowards(engineRpm_, target, kEngineRpmRate * dt);

    if (boostLeft_ <= 0)
        boostEmptied_ = true;
    else if (boostLeft_ >= std::min(1.0f, boostReuseFraction))
        boostEmptied_ = false;
    boosting_ = driverInput.boost && boostSeconds > 0 && !boostEmptied_ && drivePedal_ > 0.05f;
    if (boosting_)
        boostLeft_ = std::max(0.0f, boostLeft_ - dt / boostSeconds);
    else if (boostRechargeSeconds > 0)
        boostLeft_ = std::min(1.0f, boostLeft_ + dt / boostRechargeSeconds);
}

void CarController::ApplyTorque(float dt) {
    float torque = 0;
    if (shiftTimer_ <= 0 && engineRpm_ < maxRpm)
        torque =
            maxEngineTorque * TorqueCurve(engineRpm_) * drivePedal_ * (boosting_ ? boostTorqueFactor : 1.0f);
    // The drive fades out over the last few km/h below the top speed.
    const float limit = reversing_ ? reverseTopSpeedKmh : topSpeedKmh;
    const float speed = std::abs(forwardSpeed_) * 3.6f;
    torque *= Clamp01((limit - speed) / std::max(1.0f, limit * 0.04f));
    int driven = 0;
    for (int i = 0; i < 4; ++i)
        driven += Driven(i) ? 1 : 0;
    const float perWheel =
        torque * DriveRatio() * kDrivetrainEfficiency * (reversing_ ? -1.0f : 1.0f) / std::max(1, driven);
    for (int axle = 0; axle < 2; ++axle) {
        WheelCollider* left = Wheel(axle * 2);
        WheelCollider* right = Wheel(axle * 2 + 1);
        if (!Driven(axle * 2)) {
            left->motorTorque = right->motorTorque = 0;
            continue;
        }
        // No more than the tyres can put down, and less while one spins; both sides alike, so the drive
        // never turns the car.
        float torque = perWheel;
        if (tractionControl) {
            const float cap = AxleGrip(*left, *right, reversing_ ? -1.0f : 1.0f, kSpinSlip, 0.5f);
            if (cap >= 0) torque = std::clamp(torque, -cap, cap);
        }
        left->motorTorque = right->motorTorque = torque;
    }
}

void CarController::ApplyBrakes() {
    const bool hold = drivePedal_ < 0.05f && brakePedal_ < 0.05f && std::abs(forwardSpeed_) < kStoppedSpeed;
    for (int axle = 0; axle < 2; ++axle) {
        WheelCollider* left = Wheel(axle * 2);
        WheelCollider* right = Wheel(axle * 2 + 1);
        float b = brakePedal_ * brakeTorque;
        // As hard as the tyres grip and no harder, so the wheels keep turning; a locking pair is let go.
        if (antiLock && b > 0 && std::abs(forwardSpeed_) > 2) {
            const float cap = AxleGrip(*left, *right, forwardSpeed_ > 0 ? -1.0f : 1.0f, -kLockSlip, 0.3f);
            if (cap >= 0) b = std::min(b, cap);
        }
        if (hold) b = std::max(b, kHoldBrakeShare * brakeTorque);
        if (drivePedal_ < 0.05f) b = std::max(b, kCoastBrakeTorque);
        if (axle == 1 && driverInput.handBrake) b += handBrakeTorque;
        left->brakeTorque = right->brakeTorque = b;
    }
}

void CarController::ApplyGripAndSprings() {
    const Rigidbody& rb = *body_;
    for (int i = 0; i < 4; ++i) {
        WheelCollider* w = Wheel(i);
        w->forwardFriction.stiffness = grip;
        w->sidewaysFriction.stiffness = grip * (i >= 2 && driverInput.handBrake ? handBrakeGrip : 1.0f);
        if (suspensionFrequency > 0) {
            const float mass = w->sprungMass() > 0 ? w->sprungMass() : rb.mass / 4;
            const float omega = 2 * kPi * suspensionFrequency;
            w->suspensionSpring.spring = mass * omega * omega;
            w->suspensionSpring.damper = 2 * suspensionDamping * std::sqrt(w->suspensionSpring.spring * mass);
        }
    }
}

void CarController::Axle(WheelCollider* left, WheelCollider* right) {
    const float force = antiRoll * (left->compression() - right->compression());
    const Vec3 up = transform().up();
    Rigidbody& rb = *body_;
    if (left->isGrounded()) rb.AddForceAtPosition(up * force, left->transform().position());
    if (right->isGrounded()) rb.AddForceAtPosition(up * -force, right->transform().position());
}

void CarController::ApplyAntiRoll() {
    if (antiRoll <= 0) return;
    Axle(Wheel(0), Wheel(1));
    Axle(Wheel(2), Wheel(3));
}

void CarController::ApplyDownforce() {
    if (downforce <= 0 || groundedWheels_ == 0) return;
    const float v = body_->velocity.Length();
    body_->AddForce(transform().up() * (-downforce * v * v));
}

void CarController::ApplyAirControl(float dt) {
    if (groundedWheels_ > 0 || (airLeveling <= 0 && airControl <= 0)) return;
    Rigidbody& rb = *body_;
    const Vec3 up = transform().up();
    const Vec3 worldUp = Vec3::Up();
    // Turn towards level at airLeveling; the driver pitches with the pedals and yaws with the wheel.
    Vec3 axis = Cross(up, worldUp);
    const float s = axis.Length();
    Vec3 wanted{};
    if (s > 1e-4f) wanted = axis * (std::atan2(s, Dot(up, worldUp)) * airLeveling / s);
    const VehicleInput& in = driverInput;
    wanted = wanted + transform().right() * ((in.throttle - in.brake) * airControl) +
             worldUp * (in.steer * airControl);
    // The spin eases towards what the assist and the driver ask, so a landing comes down flat.
    const float k = 1 - std::exp(-4.0f * dt);
    rb.angularVelocity = rb.angularVelocity + (wanted - rb.angularVelocity) * k;
}

void CarController::UpdateSelfRighting(float dt) {
    if (selfRightSeconds <= 0) return;
    const bool stuck = transform().up().y < 0.35f && body_->velocity.Length() < 1.5f;
    upsideTimer_ = stuck ? upsideTimer_ + dt : 0;
    if (upsideTimer_ >= selfRightSeconds) PutUpright(1.0f);
}

}  // namespace eng
