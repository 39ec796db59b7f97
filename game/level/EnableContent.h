#pragma once
#include "engine/core/Engine.h"

// Switches on the two groups of level content that every level shares; neither goes off again.
class EnableContent : public eng::Component {
  public:
    static eng::Ref<EnableContent> mee;

    eng::Ref<eng::Object> MObj;
    eng::Ref<eng::Object> LObj;

    void Start() override;
    void EnableThings();
};
