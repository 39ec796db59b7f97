#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

// The first level's help: ten hints, each with an arrow pointing at the control it explains, one step
// further at each press of the OK button.
class TutorialScript : public eng::Component {
  public:
    static constexpr int kSteps = 10;

    std::vector<eng::Ref<eng::Object>> Arrows;
    eng::Ref<eng::Text> _Tutorialtext;
    int count = 0;

    void Start() override;
    void ChangeTutorial();
    void Onbuttonclick(std::string _btnName);

  private:
    // Null for an index the scene's list does not reach (a popup laid out with fewer arrows).
    eng::Object* Arrow(int index) const;
};
