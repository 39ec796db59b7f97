#pragma once
#include "engine/core/Engine.h"

// A save point's volume: visible while a course is laid out, hidden as soon as the level runs.
class savePointCube : public eng::Component {
  public:
    void Awake() override;
};
