#pragma once
#include "engine/core/Component.h"

namespace eng {
class Canvas;
}

// Shows and hides the diagnostics overlay (log viewer, frame-rate display) with F3. The overlay's canvas
// is switched, not its object, so the viewer keeps collecting lines while hidden. One overlay serves the
// whole run: it survives scene changes and a later copy removes itself.
class DiagnosticsToggle : public eng::Component {
  public:
    eng::Ref<eng::Canvas> overlay;
    static eng::Ref<DiagnosticsToggle> instance;
    // Set from the command line (--diagnostics): the overlay starts shown. Defined here, so the program's
    // core sets it without linking the game's code.
    static inline bool shownAtStart = false;

    void Awake() override;
    void Update() override;
    void Toggle();
    void Show();
    void Hide();
    bool shown() const;
};
