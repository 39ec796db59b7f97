#pragma once
#include "engine/input/Input.h"

// Enter on a keyboard or a TV remote: the main Return key or the keypad's Enter.
inline bool EnterWentDown(const eng::Input& input) {
    return input.GetKeyDown("Return") || input.GetKeyDown("Keypad Enter");
}
