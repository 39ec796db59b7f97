#pragma once
// The controls of a level on every device, in one place.
//
//   Keyboard            arrows / WASD steer and throttle (walk on foot), Space hand brake, Shift boost,
//                       E get in or out, T jump, R respawn, Escape pause
//   Game controller     left stick as the arrows, right trigger throttle, left trigger brake, A jump,
//                       Y get in or out, B hand brake, X (or the right shoulder) boost, Start pause;
//                       over a window A is Enter and B is Back
//   TV remote           the D-pad as the arrows, Enter presses the control in focus, Back pauses
//
// The devices feed a controller's play buttons under the names below (see Input::padPlays); the game
// asks the functions here, so a key and its controller button always do the same.
#include "engine/input/VehicleInput.h"

namespace eng {

class Input;

inline constexpr const char* kJumpButton = "CharacterJump";  // a controller's A in play
inline constexpr const char* kGetInOutButton = "GetInOut";   // its Y

// T, or A on a controller.
bool JumpWentDown(const Input& input);
// E, or Y on a controller.
bool GetInOutWentDown(const Input& input);
// The main Enter key or the keypad's: a TV remote's select.
bool EnterWentDown(const Input& input);

}  // namespace eng
