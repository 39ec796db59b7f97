/*
 * Decides whether the UI should treat the screen as a TV. A recognised word in SD_TV wins, and
 * otherwise the platform's answer stands. The environment is read afresh on each call and nothing
 * is cached; the decision and the complaint about a malformed value go through the same parser, so
 * both agree on which words count.
 */
#include "engine/platform/TvDisplay.h"

#include <cstdlib>
#include <string_view>

#if defined(__ANDROID__)
#include <SDL.h>
#endif

namespace eng {

namespace {
// The variable's word, if it says one.
std::optional<bool> FromEnvironment() {
    const char* v = std::getenv("SD_TV");
    // Set but empty counts the same as unset: the variable has no say, and TvSettingProblem does
    // not complain about it either.
    if (!v || !*v) return std::nullopt;
    // The view makes the comparisons below compare text; == on the raw pointer would compare
    // addresses.
    std::string_view t = v;
    // The match is exact and case-sensitive: "ON", "true" or "1 " with a trailing space falls
    // through to nullopt, and TvSettingProblem then reports it.
    if (t == "1" || t == "on") return true;
    if (t == "0" || t == "off") return false;
    return std::nullopt;
}

// The fallback for when SD_TV gives no answer. The call is compiled only for Android because SDL
// declares SDL_IsAndroidTV only there.
bool PlatformSaysTv() {
#if defined(__ANDROID__)
    return SDL_IsAndroidTV() == SDL_TRUE;
#else
    return false;
#endif
}
}  // namespace

bool IsTvLikeDisplay() {
    // value_or takes its argument already evaluated, so the platform is asked even when SD_TV
    // decides. An SD_TV of 0 yields an optional holding false, which still overrides a platform
    // that says true.
    return FromEnvironment().value_or(PlatformSaysTv());
}

// Builds its message from the raw value, so the log shows exactly what was typed. It changes
// nothing: IsTvLikeDisplay has already fallen back to the platform for such a value.
std::string TvSettingProblem() {
    const char* v = std::getenv("SD_TV");
    // The optional is tested for holding a value, not for that value being true: SD_TV=0 gives an
    // optional holding false, which is well formed and so produces no message.
    if (!v || !*v || FromEnvironment()) return {};
    return std::string("SD_TV: expected 1 or 0 (on or off), found \"") + v + "\"; the platform decides";
}

}  // namespace eng
