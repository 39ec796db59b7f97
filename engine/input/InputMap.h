#pragma once
// The controls of a level on every device, in one place.
//
//   Keyboard            arrows / WASD steer and throttle (walk on foot), Space hand brake, Shift boost,
//                       E get in or out, T jump, C camera view, R respawn, Escape pause
//   Game controller     left stick as the arrows, right trigger throttle, left trigger brake, A jump,
//                       Y get in or out, B hand brake, X (or the right shoulder) boost, Back (View)
//                       the camera view, Start pause;
//                       over a window A is Enter and B is Back
//   TV remote           the D-pad as the arrows, Enter (its select) presses the on-foot control in
//                       focus (held while riding, it gets out), Back pauses
//
// Back, everywhere: a keyboard's Escape, or the Back of a phone or TV remote (SDL's "AC Back", which the
// devices trap instead of letting it close the app).
//
// The devices feed a controller's play buttons under the names below (see Input::padPlays); the game
// asks the functions here, so a key and its controller button always do the same.
#include "engine/input/VehicleInput.h"

namespace eng {

class Input;

inline constexpr const char* kJumpButton = "CharacterJump";  // a controller's A in play
inline constexpr const char* kGetInOutButton = "GetInOut";   // its Y
inline constexpr const char* kCameraButton = "CameraView";   // its Back (View)

// T, or A on a controller.
bool JumpWentDown(const Input& input);
// E, or Y on a controller.
bool GetInOutWentDown(const Input& input);
// The main Enter key or the keypad's: a TV remote's select.
bool EnterWentDown(const Input& input);
bool EnterHeld(const Input& input);
// Escape, or a phone's or TV remote's Back ("AC Back").
inline constexpr const char* kBackKeys[] = {"Escape", "AC Back"};
bool BackWentDown(const Input& input);
// C, or Back (View) on a controller: the next camera view.
bool CameraWentDown(const Input& input);

}  // namespace eng
