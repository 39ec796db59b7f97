/*
 * Turns axes and buttons into one driver's record and merges two such records, with both paths
 * ending in Clamped.
 */
#include "engine/input/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace eng {

namespace {
float Unit(float v, float lo) {
    // NaN and infinities become 0; std::clamp would hand a NaN straight back.
    return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f;
}
}  // namespace

VehicleInput Clamped(VehicleInput in) {
    in.throttle = Unit(in.throttle, 0);
    in.brake = Unit(in.brake, 0);
    in.steer = Unit(in.steer, -1);
    return in;
}

VehicleInput ReadVehicleInput(const Input& input) {
    VehicleInput v;
    const float vertical = input.GetAxis("Vertical");
    v.steer = input.GetAxis("Horizontal");
    // Vertical is split by sign: at -0.4 with both triggers at 0, throttle is cut to 0 and brake
    // is 0.4.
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
    // Opposite steering cancels out; 0.8 + 0.7 makes 1.5, which Clamped cuts to 1.
    v.steer = a.steer + b.steer;
    v.handBrake = a.handBrake || b.handBrake;
    v.boost = a.boost || b.boost;
    return Clamped(v);
}

}  // namespace eng
