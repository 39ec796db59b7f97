#include "engine/input/InputMap.h"

#include "engine/input/Input.h"

namespace eng {

bool JumpWentDown(const Input& input) {
    return input.GetKeyDown("T") || input.GetButtonDown(kJumpButton);
}

bool GetInOutWentDown(const Input& input) {
    return input.GetKeyDown("E") || input.GetButtonDown(kGetInOutButton);
}

bool EnterWentDown(const Input& input) {
    return input.GetKeyDown("Return") || input.GetKeyDown("Keypad Enter");
}

}  // namespace eng
