#pragma once
// Stored numbers that pick something (the highest open level) are brought back into the range the game
// can play when they are read from the store: a file edited by hand or written by another build must not
// lock every level for good, nor index past a table.
#include <string_view>

namespace eng {
class Log;
class Preferences;
}  // namespace eng

namespace progress {

// When the int stored under `key` lies outside lo … hi, stores the nearest end of the range and logs a
// warning naming the key and both values. A missing key, or one of another type, is left alone (its
// readers give the default). True when something was changed.
bool KeepInRange(eng::Preferences& prefs, eng::Log& log, std::string_view key, int lo, int hi);

}  // namespace progress
