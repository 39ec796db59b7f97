#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// For two-button result screens on a TV. The focus is never left empty: after a tap on blank space the
// remote would otherwise have nothing to press.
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
