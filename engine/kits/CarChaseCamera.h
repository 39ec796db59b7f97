#pragma once
// The car kit's own chase camera: on a camera object, it follows its target car from behind and above,
// swinging round with the car's heading, looking a little ahead, pulled in front of walls between the
// car and itself, and widening its view with speed. Without a target it stays where it is.
//   camera->SetCar(spawnedVehicle);   // the game's hand-over of the player's car
#include "engine/core/Component.h"

namespace eng {

class CarController;

class CarChaseCamera : public Component {
  public:
    Ref<CarController> target;
    float distance = 6.5f;           // m behind the car
    float height = 2.3f;             // m above it
    float lookHeight = 1.0f;         // m above the car's origin, the point looked at
    float lookAheadSeconds = 0.15f;  // of the car's velocity added to that point
    float followSharpness = 8;       // 1/s: how fast the camera closes on where it should be
    float turnSharpness = 3.5f;      // 1/s: how fast it swings round behind a turning car
    float fieldOfView = 60;          // degrees at rest, on a Camera of this object if there is one
    float speedFieldOfView = 14;     // degrees more at the car's top speed
    int obstacleLayers = ~(1 << 2);  // what the camera is kept in front of

    // The player's car: the controller on the vehicle's root or below it. A vehicle without one leaves
    // the target empty. The camera jumps to its place at once.
    void SetCar(Object* vehicle);
    void SetTarget(CarController* car);

    void LateUpdate() override;

  private:
    void Follow(float dt, bool snap);
    float heading_ = 0;  // degrees about the vertical axis
    bool placed_ = false;
};

void RegisterCarChaseCamera();

}  // namespace eng
