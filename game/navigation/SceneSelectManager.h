#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// A scene-select list of buttons tagged "SceneButton": S opens and closes it, Up and Down move, Enter
// presses; a pressed button loads the scene of its own name.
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
