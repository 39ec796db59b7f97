#pragma once

namespace eng {

class Input;

// What a driver asks of a vehicle for the coming physics steps. Every controller — keys, a game
// controller, on-screen controls, scripts, the autopilot — writes one of these; vehicles only read it,
// so no controller needs to fake key presses.
struct VehicleInput {
    float throttle = 0;      // 0 … 1, forward drive
    float brake = 0;         // 0 … 1, brakes; held at a stop it drives backwards
    float steer = 0;         // -1 … 1, positive to the right
    bool handBrake = false;  // rear wheels locked
    bool boost = false;      // nitro, where the vehicle has it

    bool operator==(const VehicleInput&) const = default;
};

// Names under which the devices feed eng::Input for driving (the keyboard's arrows and WASD are the
// "Horizontal" and "Vertical" axes).
inline constexpr const char* kThrottleAxis = "Throttle";  // a controller's right trigger, 0 … 1
inline constexpr const char* kBrakeAxis = "Brake";        // its left trigger, 0 … 1
inline constexpr const char* kHandBrakeButton = "HandBrake";
inline constexpr const char* kBoostButton = "Boost";

// The one mapping from the devices to a driver's record, for every vehicle that listens to them:
// steer from "Horizontal"; throttle from "Vertical" up or the throttle trigger; brake from "Vertical" down
// or the brake trigger; the hand brake (Space) and boost (Shift) buttons.
VehicleInput ReadVehicleInput(const Input& input);

// Two drivers at once (keys and on-screen buttons): the stronger pedal of each, steering added.
VehicleInput Combine(const VehicleInput& a, const VehicleInput& b);

// Every value inside its range (a script may write anything).
VehicleInput Clamped(VehicleInput in);

}  // namespace eng
