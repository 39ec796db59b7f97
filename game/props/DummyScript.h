#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "game/props/Restartable.h"

// Slides its objects out to the left one after another, 0.1 s apart, once at the start.
class DummyScript : public eng::Component, public Restartable {
  public:
    std::vector<eng::Ref<eng::Object>> obj;

    void Start() override;
    // With its level: from its first pose, as when the level came on.
    void Restartnow() override { Start(); }
};
