/*
 * Steps through the hints with count as the only state, which indexes both the texts and the
 * arrows. Start shows the first hint, and each accepted OK press advances count and redraws.
 */
#include "game/level/TutorialScript.h"

#include <array>

namespace {
// Two hints end in a blank, as the help popup has always shown them.
const std::array<const char*, TutorialScript::kSteps> kHints = {
    "Steer ",
    "Accelerate",
    "Brake ",
    "Check your Lap Here.",
    "Check your Time Left Here",
    "Tap to pause the game.",
    "Change Camera Angles Here.",
    "Checkpoints Left.",
    "Nitro Left.",
    "Check your Race Position.",
};
}  // namespace

void TutorialScript::Start() {
    count = 0;
    ChangeTutorial();
}

eng::Object* TutorialScript::Arrow(int index) const {
    if (index < 0 || index >= static_cast<int>(Arrows.size())) return nullptr;
    return Arrows[static_cast<std::size_t>(index)].get();
}

void TutorialScript::ChangeTutorial() {
    if (count < 0 || count >= kSteps) return;
    // At count 0 this asks for index -1 and gets null. Only the arrow one step back is hidden, so
    // the later arrows have to start out inactive.
    if (auto* previous = Arrow(count - 1)) previous->SetActive(false);
    if (auto* current = Arrow(count)) current->SetActive(true);
    if (auto* text = _Tutorialtext.get()) text->text = kHints[static_cast<std::size_t>(count)];
}

void TutorialScript::Onbuttonclick(std::string _btnName) {
    // The last step that can advance is 8, which leads to 9, the final hint. Further presses leave
    // that hint standing.
    if (_btnName != "OK" || count > kSteps - 2) return;
    ++count;
    ChangeTutorial();
}

SD_REGISTRATION(RegisterTutorialScript) {
    eng::Register<TutorialScript>("TutorialScript")
        .Field("Arrows", &TutorialScript::Arrows)
        .Field("_Tutorialtext", &TutorialScript::_Tutorialtext)
        .Field("count", &TutorialScript::count)
        .Op("ChangeTutorial", &TutorialScript::ChangeTutorial)
        .Op("Onbuttonclick", &TutorialScript::Onbuttonclick);
}
