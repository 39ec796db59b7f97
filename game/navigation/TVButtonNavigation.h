#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// Cycles the UI selection through every button of the scene with the arrow keys; Enter presses it.
//
// On a page of a scene with several pages, pageButtonsOnly makes the ring the page's own buttons, hidden
// ones included (controls that appear later, like the sound switch's other state, stay reachable); the
// ring then acts only while the focus is on the page (or nowhere), and takes the focus when the page shows.
class TVButtonNavigation : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Button>> buttons;
    int currentIndex = 0;
    bool pageButtonsOnly = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void Navigate(int direction);

  private:
    void HighlightButton(int index);
    bool Usable(const eng::Button& b) const;
    void FollowSelection();
    bool HasFocus() const;
    bool FocusFirstUsable();
};
