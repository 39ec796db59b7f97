#pragma once
#include "engine/core/Engine.h"

// Makes its own object (the play button) the selected UI element whenever it is enabled.
class PlayButtonAutoFocus : public eng::Component {
  public:
    void OnEnable() override;
};
