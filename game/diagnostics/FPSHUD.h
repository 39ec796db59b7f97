#pragma once
#include "engine/core/Component.h"

// Turns the label on its object into a frame-rate display averaged over half a second: green at 30 or
// more, red below (and then refreshed every frame until the average climbs back).
class FPSHUD : public eng::Component {
  public:
    float updateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;

    void Start() override;
    void Update() override;
};
