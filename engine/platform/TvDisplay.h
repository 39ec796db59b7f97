#pragma once
// Whether the game is shown on a TV-like display: a screen watched from across the room, worked with a
// remote, whose picture's edges the set may cut off (overscan). Such a display gets the UI's safe area
// by default. The platform tells: on Android a TV (SDL_IsAndroidTV: the television UI mode or the
// leanback feature); elsewhere no display says it is a TV, so SD_TV tells instead:
//   SD_TV=1 (or on)    a TV-like display, e.g. a Linux box on a TV, or a test of the TV look
//   SD_TV=0 (or off)   not one, whatever the platform says
#include <optional>
#include <string>

namespace eng {

bool IsTvLikeDisplay();
// What is wrong with SD_TV, for the log; empty when it is unset or well formed.
std::string TvSettingProblem();

}  // namespace eng
