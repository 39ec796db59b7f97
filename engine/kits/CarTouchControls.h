#pragma once
// The car kit's on-screen controls: a component on the car's control canvas that holds its buttons, each
// an object with PressEvents (and an Image to be pressed). A listening car reads it every physics step.
//   { "type": "CarTouchControls", "fields": { "steerLeft": "Canvas/Car/Left", "steerRight":
//   "Canvas/Car/Right",
//       "throttle": "Canvas/Car/Gas", "brake": "Canvas/Car/Brake", "handBrake": "Canvas/Car/HandBrake" } }
// Every button is optional.
#include "engine/core/Component.h"
#include "engine/input/VehicleInput.h"

namespace eng {

class PressEvents;

class CarTouchControls : public Component {
  public:
    Ref<PressEvents> steerLeft, steerRight, throttle, brake, handBrake, boost;

    // What the held buttons ask for.
    VehicleInput Read() const;
};

void RegisterCarTouchControls();

}  // namespace eng
