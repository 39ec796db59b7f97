/*
 * Walks the player through a list of hints, showing one text and one arrow at a time. The position
 * in the list is count: starting sets it to 0, and a press of OK moves it on by one and redraws.
 * The same redraw runs between presses when the device in use differs from the one the text was
 * worded for. OK on the last hint hands over to UIcontrols, which hides the help and stores that
 * it was seen.
 */
#include "game/level/TutorialScript.h"

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/level/UIcontrols.h"

namespace {

// Before any press: the touch controls on a phone, the keys elsewhere.
eng::InputDevice DeviceInUse(eng::Engine& engine) {
    const eng::InputDevice used = engine.input().lastDevice;
    if (used != eng::InputDevice::None) return used;
    return engine.hasApp() && engine.app().isMobile() ? eng::InputDevice::Touch : eng::InputDevice::Keyboard;
}

}  // namespace

void TutorialScript::Start() {
    count = 0;
    ChangeTutorial();
}

void TutorialScript::Update() {
    // A hint worded for the keys changes when the player picks up a controller, and back.
    if (static_cast<int>(DeviceInUse(engine())) != device_) ChangeTutorial();
}

std::string TutorialScript::Hint(int step) const {
    // A step outside the list gives an empty text, so a caller needs no range check of its own.
    if (step < 0 || step >= Steps()) return {};
    const Tutorialtip& tip = Tips[static_cast<std::size_t>(step)];
    switch (DeviceInUse(engine())) {
        case eng::InputDevice::Touch:
            return tip.touch;
        case eng::InputDevice::Controller:
            return tip.controller;
        default:
            return tip.keyboard;
    }
}

eng::Object* TutorialScript::Arrow(int index) const {
    if (index < 0 || index >= static_cast<int>(Arrows.size())) return nullptr;
    return Arrows[static_cast<std::size_t>(index)].get();
}

void TutorialScript::ChangeTutorial() {
    if (count < 0 || count >= Steps()) return;
    // Remembered so that Update redraws once per change of device and not in each frame.
    device_ = static_cast<int>(DeviceInUse(engine()));
    // Only the arrow just before is hidden, so steps must go up one at a time. At step 0 this asks
    // for Arrow(-1), which is null.
    if (auto* previous = Arrow(count - 1)) previous->SetActive(false);
    if (auto* current = Arrow(count)) current->SetActive(true);
    if (auto* text = _Tutorialtext.get()) text->text = Hint(count);
    if (auto* counter = Stepcounter.get())
        counter->text = std::to_string(count + 1) + "/" + std::to_string(Steps());
}

void TutorialScript::Onbuttonclick(std::string _btnName) {
    if (_btnName != "OK") return;
    // With 12 hints, count stops at 11 and a further OK closes the help. With no hints the test is
    // 0 >= -1, so the first OK closes it.
    if (count >= Steps() - 1) {
        // OK on the last hint is done with the help.
        if (UIcontrols* hud = UIcontrols::Obj.get()) hud->CloseHelp();
        return;
    }
    ++count;
    ChangeTutorial();
}

SD_REGISTRATION(RegisterTutorialScript) {
    eng::RegisterRecord<Tutorialtip>("Tutorialtip")
        .Field("touch", &Tutorialtip::touch)
        .Field("keyboard", &Tutorialtip::keyboard)
        .Field("controller", &Tutorialtip::controller);
    eng::Register<TutorialScript>("TutorialScript")
        .Field("Arrows", &TutorialScript::Arrows)
        .Field("_Tutorialtext", &TutorialScript::_Tutorialtext)
        .Field("Stepcounter", &TutorialScript::Stepcounter)
        .Field("Tips", &TutorialScript::Tips)
        .Field("count", &TutorialScript::count)
        .Op("ChangeTutorial", &TutorialScript::ChangeTutorial)
        .Op("Onbuttonclick", &TutorialScript::Onbuttonclick);
}
