/*
 * Answers the level's control questions by asking Input for a key's code or, for some actions, a
 * device button fed under a shared name. The "went down" checks follow Input's rule: inside a
 * physics step they cover everything since the last step, elsewhere only this frame.
 */
#include "engine/input/InputMap.h"

#include "engine/input/Input.h"

namespace eng {

namespace {
// The map's keys, resolved once.
struct MapKeys {
    KeyCode t = Input::Code("T"), e = Input::Code("E"), c = Input::Code("C");
    KeyCode enter = Input::Code("Return"), keypadEnter = Input::Code("Keypad Enter");
    KeyCode escape = Input::Code(kBackKeys[0]), back = Input::Code(kBackKeys[1]);
};
const MapKeys& Keys() {
    // Built on the first call, so later checks cost no name lookup.
    static const MapKeys keys;
    return keys;
}
}  // namespace

bool JumpWentDown(const Input& input) {
    return input.GetKeyDown(Keys().t) || input.GetButtonDown(kJumpButton);
}

bool GetInOutWentDown(const Input& input) {
    return input.GetKeyDown(Keys().e) || input.GetButtonDown(kGetInOutButton);
}

bool EnterWentDown(const Input& input) {
    return input.GetKeyDown(Keys().enter) || input.GetKeyDown(Keys().keypadEnter);
}

bool EnterHeld(const Input& input) {
    return input.GetKey(Keys().enter) || input.GetKey(Keys().keypadEnter);
}

bool BackWentDown(const Input& input) {
    return input.GetKeyDown(Keys().escape) || input.GetKeyDown(Keys().back);
}

bool CameraWentDown(const Input& input) {
    return input.GetKeyDown(Keys().c) || input.GetButtonDown(kCameraButton);
}

}  // namespace eng
