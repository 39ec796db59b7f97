/*
 * Works on copies of the unlocked string: padding first gives it a known length, and both the
 * unlocking write and the list of locked vehicles build on that. Nothing here saves the result to
 * the store, so a caller has to keep the returned string.
 */
#include "game/progress/Progress.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"

namespace progress {

eng::Preferences* Prefs(eng::Engine& engine) {
    auto* prefs = engine.Get<eng::Preferences>();
    if (!prefs) engine.log().Error("Progress: the engine has no preferences store; progress is not kept");
    return prefs;
}

bool IsVehicleUnlocked(std::string_view unlocked, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < unlocked.size() && unlocked[index] == '1';
}

std::string Padded(std::string unlocked, int length) {
    if (length > 0 && unlocked.size() < static_cast<std::size_t>(length)) unlocked.resize(length, '0');
    return unlocked;
}

std::string WithVehicleUnlocked(std::string unlocked, int index, int length) {
    unlocked = Padded(std::move(unlocked), length);
    if (index >= 0 && static_cast<std::size_t>(index) < unlocked.size()) unlocked[index] = '1';
    return unlocked;
}

std::vector<int> LockedVehicles(std::string_view unlocked, int length) {
    std::string s = Padded(std::string(unlocked), length);
    std::vector<int> out;
    // Padding never shortens, so a longer string is cut here: "1000" with length 3 gives 1 and 2.
    // With a length of 0 or less the whole string is scanned.
    const std::size_t n = length > 0 ? std::min(s.size(), static_cast<std::size_t>(length)) : s.size();
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] == '0') out.push_back(static_cast<int>(i));
    return out;
}

}  // namespace progress
