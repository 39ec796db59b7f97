#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// Escape (a TV remote's Back) presses the page's back control while the page is shown and has the focus.
class BackKeyNavigation : public eng::Component {
  public:
    eng::Ref<eng::Button> backButton;

    void Update() override;
};
