#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// A developer's way between scenes from the keyboard: S toggles a list of "SceneButton" buttons, each
// named after the scene it loads, so a new scene needs a button and no code.
class SceneSelectManager : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Button>> sceneButtons;
    bool isMenuOpened = false;
    int selectedIndex = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ToggleSceneSelectMenu();
    void InitializeSceneButtons();
    void HandleNavigation();
    void SetSelectedButton(int index);
    void OnSceneButtonPressed(eng::Button& button);
    void ResetSelection();

  private:
    void Toggle();
    bool InReach();
    std::vector<std::pair<eng::Ref<eng::Button>, eng::Event::ListenerId>> listeners_;
};
