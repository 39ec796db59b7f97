#pragma once
#include "engine/core/Engine.h"

// The splash timer: 3 s of scaled time after the splash starts, the menu scene (build index 1) replaces
// it; not before the name entry of a first start is done.
class XMLMenu : public eng::Component {
  public:
    void Start() override;

  private:
    eng::Routine CloseSplashscreen();
};
