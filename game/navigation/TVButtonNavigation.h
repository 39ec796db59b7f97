#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// Arrows and Enter for pages laid out for touch, so that a TV remote can work them: the focus goes round
// a ring of buttons that wraps at both ends.
//
// Where a scene holds several pages, pageButtonsOnly keeps the ring to its own page (hidden controls
// included: some show up later, like the sound switch's other state) and lets it act only while the focus
// is its own or nowhere. Controls under a window (Modal) are out of its reach.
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
