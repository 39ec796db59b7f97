/*
 * Turns keys, on-screen buttons and controller axes into one VehicleInput with pedals in 0..1 and
 * steering in -1..1. The stateful reader ramps held keys through KeyDriving::Step, then lets a
 * stronger stick or trigger win; the stateless one relies on the smoothing in Input. Both end in
 * Clamped. SteerReach and BankedLateral work out how much of the steering lock is useful at a
 * given speed and road bank.
 */
#include "engine/input/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace eng {

namespace {
float Unit(float v, float lo) {
    // The finite check comes first because clamp would let NaN through; infinities become 0 too,
    // not full input.
    return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f;
}

float Towards(float from, float to, float step) {
    return std::abs(to - from) <= step ? to : from + (to > from ? step : -step);
}

// The larger in size of two values.
float Stronger(float a, float b) {
    return std::abs(a) >= std::abs(b) ? a : b;
}

// The driving keys, resolved once.
struct DriveKeys {
    KeyCode right = Input::Code("Right"), d = Input::Code("D"), left = Input::Code("Left"),
            a = Input::Code("A");
    KeyCode up = Input::Code("Up"), w = Input::Code("W"), down = Input::Code("Down"), s = Input::Code("S");
};
const DriveKeys& Keys() {
    static const DriveKeys keys;
    return keys;
}
}  // namespace

VehicleInput Clamped(VehicleInput in) {
    in.throttle = Unit(in.throttle, 0);
    in.brake = Unit(in.brake, 0);
    in.steer = Unit(in.steer, -1);
    return in;
}

void KeyDriving::Step(float steerHeld, float throttleHeld, float brakeHeld, float dt) {
    dt = std::isfinite(dt) ? std::max(0.0f, dt) : 0.0f;
    const float want = Unit(steerHeld, -1);
    // Steering the other way starts from the centre at once: at 0.8 with -1 wanted, the step
    // begins at 0 instead of unwinding first.
    if (want != 0 && steer != 0 && (want > 0) != (steer > 0)) steer = 0;
    const bool leaning = want != 0 && std::abs(want) >= std::abs(steer);
    steer = Towards(steer, want, (leaning ? steerRisePerSecond : steerFallPerSecond) * dt);
    throttle = Towards(throttle, Unit(throttleHeld, 0), pedalPerSecond * dt);
    brake = Towards(brake, Unit(brakeHeld, 0), pedalPerSecond * dt);
}

VehicleInput ReadVehicleInput(const Input& input, KeyDriving& keys, float dt, const VehicleInput& buttons) {
    const DriveKeys& k = Keys();
    const bool right = input.GetKey(k.right) || input.GetKey(k.d);
    const bool left = input.GetKey(k.left) || input.GetKey(k.a);
    const bool up = input.GetKey(k.up) || input.GetKey(k.w);
    const bool down = input.GetKey(k.down) || input.GetKey(k.s);
    const VehicleInput b = Clamped(buttons);
    // Opposite keys cancel to 0, while a key and a button on the same side still give at most 1.
    const float steerHeld = std::clamp((right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f) + b.steer, -1.0f, 1.0f);
    keys.Step(steerHeld, std::max(up ? 1.0f : 0.0f, b.throttle), std::max(down ? 1.0f : 0.0f, b.brake), dt);

    // A controller's stick: the raw axis is the stick's own value while no key of that axis is held.
    const float stickSteer = right || left ? 0.0f : input.GetAxisRaw("Horizontal");
    const float stickVertical = up || down ? 0.0f : input.GetAxisRaw("Vertical");
    const float reach = Unit(keys.steerReach, 0);
    VehicleInput v;
    // Reach scales only the result, so keys.steer keeps its full ramp: 1 at a reach of 0.4 gives
    // 0.4 now and more as soon as the reach grows.
    v.steer = Stronger(keys.steer, stickSteer) * reach;
    v.throttle = std::max({keys.throttle, stickVertical, input.GetAxis(kThrottleAxis)});
    v.brake = std::max({keys.brake, -stickVertical, input.GetAxis(kBrakeAxis)});
    v.handBrake = input.GetButton(kHandBrakeButton) || b.handBrake;
    v.boost = input.GetButton(kBoostButton) || b.boost;
    return Clamped(v);
}

// One vertical axis serves both pedals: -0.6 gives brake 0.6, and its negative throttle is clamped
// to 0.
VehicleInput ReadVehicleInput(const Input& input) {
    VehicleInput v;
    const float vertical = input.GetAxis("Vertical");
    v.steer = input.GetAxis("Horizontal");
    v.throttle = std::max(vertical, input.GetAxis(kThrottleAxis));
    v.brake = std::max(-vertical, input.GetAxis(kBrakeAxis));
    v.handBrake = input.GetButton(kHandBrakeButton);
    v.boost = input.GetButton(kBoostButton);
    return Clamped(v);
}

VehicleInput Combine(const VehicleInput& a, const VehicleInput& b) {
    VehicleInput v;
    v.throttle = std::max(a.throttle, b.throttle);
    v.brake = std::max(a.brake, b.brake);
    // Steering adds up, so opposite sides cancel, and 0.7 with 0.6 is clamped to 1.
    v.steer = a.steer + b.steer;
    v.handBrake = a.handBrake || b.handBrake;
    v.boost = a.boost || b.boost;
    return Clamped(v);
}

float SteerReach(float speed, float wheelbase, float lockDegrees, float lateral) {
    // The negated comparisons also catch NaN; with no usable limit the full lock is allowed.
    if (!(lateral > 0) || !(lockDegrees > 0) || !(wheelbase > 0) || !std::isfinite(speed)) return 1;
    const float v2 = std::max(1e-4f, speed * speed);
    // The wheel angle whose turn needs exactly this lateral acceleration: at speed 20, wheelbase
    // 2.5 and lateral 8, atan(0.05) is about 2.9 degrees, roughly a tenth of a 30 degree lock.
    // Near standstill the angle nears 90 degrees and the reach is clamped to 1.
    const float wheel = std::atan(wheelbase * lateral / v2) * 57.29578f;
    return std::clamp(wheel / lockDegrees, 0.0f, 1.0f);
}

float BankedLateral(float flatLateral, float bankSine) {
    if (flatLateral <= 0) return 0;
    // The cap keeps the root well above zero. At 0.6 the root is 0.8, so the bank adds 9.81 *
    // 0.75, about 7.4.
    const float bank = std::clamp(std::abs(bankSine), 0.0f, 0.6f);
    return flatLateral + 9.81f * bank / std::sqrt(1 - bank * bank);
}

}  // namespace eng
