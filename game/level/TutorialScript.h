#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

// One hint of the first level's help, worded for each kind of device (assets/data/tips.json).
struct Tutorialtip {
    std::string touch;
    std::string keyboard;
    std::string controller;
};

// The first level's help: hints about the parts of the screen, each with an arrow pointing at the part
// it explains, one step further at each press of OK; OK on the last hint closes the help. A hint names
// the keys, the controller or the touch controls, whichever the player used last.
class TutorialScript : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Object>> Arrows;  // one a hint, in the hints' order
    eng::Ref<eng::Text> _Tutorialtext;
    eng::Ref<eng::Text> Stepcounter;  // "3/12"
    std::vector<Tutorialtip> Tips;
    int count = 0;

    void Start() override;
    void Update() override;
    void ChangeTutorial();
    void Onbuttonclick(std::string _btnName);

    int Steps() const { return static_cast<int>(Tips.size()); }
    // The hint of a step for the device in use.
    std::string Hint(int step) const;

  private:
    // Null for an index the scene's list does not reach (a popup laid out with fewer arrows).
    eng::Object* Arrow(int index) const;
    int device_ = -1;  // the device the text was last worded for
};
