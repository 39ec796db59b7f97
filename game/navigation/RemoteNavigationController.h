#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// Remote navigation between a restart and a menu button: Left and Right move, Enter presses, and an empty
// selection falls back to the restart button (or the menu button).
class RemoteNavigationController : public eng::Component {
  public:
    eng::Ref<eng::Button> restartButton;
    eng::Ref<eng::Button> menuButton;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void HandleNavigation();
    void EnsureButtonSelected();
    void OnRestartButtonClicked();
    void OnMenuButtonClicked();

  private:
    eng::Event::ListenerId restartListener_ = 0, menuListener_ = 0;
};
