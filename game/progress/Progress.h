#pragma once
// The unlocked-vehicles string and the preferences store as the menus use them. The string has one
// character a garage vehicle; only "1" is unlocked, only "0" is a candidate for the free-vehicle offer.
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
class Preferences;
}  // namespace eng

namespace progress {

// The engine's preferences store; null (with an error logged) when the engine has none.
eng::Preferences* Prefs(eng::Engine& engine);

// False for an index past the end: a stored string that came out short reads the rest as locked.
bool IsVehicleUnlocked(std::string_view unlocked, int index);
// The string padded with "0" to `length` characters (a longer one is kept as it is).
std::string Padded(std::string unlocked, int length);
// Padded, with character `index` set to "1"; an index outside 0 … length-1 changes nothing else.
std::string WithVehicleUnlocked(std::string unlocked, int index, int length);
// Indexes of the characters "0" of the padded string, ascending.
std::vector<int> LockedVehicles(std::string_view unlocked, int length);

}  // namespace progress
