#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// Back (Escape, a phone's or TV remote's Back) presses the page's back control while the page is shown
// and has the focus. With focusFirst, a first Back only puts the focus on it and the next one presses
// it: the top page's way out of the game (QUIT) is never taken by one stray press.
class BackKeyNavigation : public eng::Component {
  public:
    eng::Ref<eng::Button> backButton;
    bool focusFirst = false;

    void Update() override;
};
