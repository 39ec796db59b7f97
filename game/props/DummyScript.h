#pragma once
#include <vector>

#include "engine/core/Engine.h"

// Slides its objects out to the left one after another, 0.1 s apart, once at the start.
class DummyScript : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Object>> obj;

    void Start() override;
};
