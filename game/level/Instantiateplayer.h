#pragma once
#include "engine/core/Engine.h"

// An optional start point of the character, moved a few metres at random when it wakes so that starts
// differ from one visit to the next.
class Instantiateplayer : public eng::Component {
  public:
    static constexpr int kScatterMin = -10;
    static constexpr int kScatterEnd = 10;  // exclusive

    eng::Vec3 pos;

    void Awake() override;

    // Shifts the component's object sideways and forwards by whole metres, each drawn from -10 … 9
    // (its height kept), and returns where it ended.
    static eng::Vec3 Scatter(eng::Component& at);
};
