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

// The on/off controls of driving (the keyboard's arrows and WASD, a D-pad, on-screen buttons) turned into
// values a vehicle can take: a held steering key leans in over a few tenths of a second and lets go
// faster, so a short tap is a small correction; a pedal key is down almost at once, so the vehicle moves
// off as soon as Up is held. Each vehicle that listens to the devices keeps one between its physics steps.
struct KeyDriving {
    float steerRisePerSecond = 2.5f;  // a held steering key: 0 to full in 0.4 s
    float steerFallPerSecond = 6;     // let go: back to straight in under 0.2 s
    float pedalPerSecond = 15;        // throttle and brake keys, both ways
    // The share of its steering that a full input (a held key, the stick pushed all the way) asks for.
    // The vehicle sets it before each reading from its speed, so that at speed full steering turns no
    // harder than the tyres hold; 1 at low speed.
    float steerReach = 1;

    // Where the ramps stand: steer -1 … 1 (before steerReach), throttle and brake 0 … 1.
    float steer = 0, throttle = 0, brake = 0;

    // Moves the ramps one step of `dt` seconds towards what the controls held ask (steer -1, 0 or 1;
    // throttle and brake 0 or 1). Turning the other way goes through straight at once.
    void Step(float steerHeld, float throttleHeld, float brakeHeld, float dt);
};

// The one mapping from the devices to a driver's record, for every vehicle that listens to them. The
// keyboard's keys (steer "Horizontal", throttle "Vertical" up, brake "Vertical" down) and the on/off
// controls in `buttons` go through `keys`' ramps; a controller's stick and triggers are taken as they
// stand; the stronger of the two counts, and steering is scaled by `keys.steerReach`. The hand brake
// (Space) and boost (Shift) buttons are on or off.
VehicleInput ReadVehicleInput(const Input& input, KeyDriving& keys, float dt,
                              const VehicleInput& buttons = {});

// What the devices say at this moment, without ramps or reach: the smoothed "Horizontal" and "Vertical"
// axes, the triggers, the hand brake and boost buttons.
VehicleInput ReadVehicleInput(const Input& input);

// Two drivers at once (keys and on-screen buttons): the stronger pedal of each, steering added.
VehicleInput Combine(const VehicleInput& a, const VehicleInput& b);

// Every value inside its range (a script may write anything).
VehicleInput Clamped(VehicleInput in);

// The share of a vehicle's steering lock that corners at `lateral` m/s² at `speed` m/s: the wheel angle
// of that turn for the wheelbase (metres), over the lock the vehicle has at that speed (degrees). 1 when
// the whole lock turns no tighter; 1 as well for a zero limit.
float SteerReach(float speed, float wheelbase, float lockDegrees, float lateral);

// The cornering a key's full steering is allowed on a banked road: `flatLateral` m/s² on the flat, plus
// what a bank holds (`bankSine`, the sine of its slope across the vehicle, taken up to 0.6). 0 when the
// flat limit is off.
float BankedLateral(float flatLateral, float bankSine);

}  // namespace eng
