/*
 * Looks the key up once and rewrites the preference only when it holds an int outside the range.
 */
#include "game/progress/StoredRanges.h"

#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace progress {

bool KeepInRange(eng::Preferences& prefs, eng::Log& log, std::string_view key, int lo, int hi) {
    auto it = prefs.entries().find(key);
    if (it == prefs.entries().end()) return false;
    const int* stored = std::get_if<int>(&it->second);
    if (!stored || (*stored >= lo && *stored <= hi)) return false;
    // Copied out before SetInt so the warning can still give the old value: with 1 … 20, a stored
    // 25 becomes 20.
    const int was = *stored, now = std::clamp(was, lo, hi);
    prefs.SetInt(key, now);
    log.Warning(fmt::format("Progress: the stored \"{}\" was {}, outside {} … {}; it is now {}", key, was, lo,
                            hi, now));
    return true;
}

}  // namespace progress
