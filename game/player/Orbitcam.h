#pragma once
#include "engine/core/Engine.h"

// Circles a target: fingers drag the angle, the scroll wheel the distance.
class Orbitcam : public eng::Component {
  public:
    float distance = 5;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;
    float distanceMax = 15;
    eng::Vec3 negDistance;
    eng::Vec3 position;
    eng::Quat rotation;
    eng::Ref<eng::Object> target;
    float x = 15;  // yaw, degrees
    float y = 0;   // pitch, degrees

    static float ClampAngle(float angle, float min, float max);
    void LateUpdate() override;
};
