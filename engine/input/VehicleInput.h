#pragma once

namespace eng {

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

}  // namespace eng
