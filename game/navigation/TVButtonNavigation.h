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
    // Seconds (real time) after the page shows during which arrows and Enter do nothing: a page that
    // opens in the middle of play (a result screen) keeps its first choice, whatever steering key is
    // pressed as it comes up.
    float settleSeconds = 0;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void Navigate(int direction);

  private:
    float shownAt_ = 0;
    void HighlightButton(int index);
    bool Usable(const eng::Button& b) const;
    void FollowSelection();
    bool HasFocus() const;
    bool FocusFirstUsable();
};
