/*
 * Maps tween progress to an eased fraction. Input is clamped to 0..1; the spring and punch shapes
 * are computed from formulas here, linear passes through, and the other curves are delegated to
 * tweeny. The curve functions keep no state, so equal inputs give equal fractions. The text names
 * of the enum values are registered here too.
 */
#include "engine/tween/Ease.h"

// tweeny's headers use the fixed-width integer types without including their header.
#include <cstdint>

#include <tweeny.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/math/Mathf.h"

namespace eng {

namespace {
using E = tweeny::easing;

// Running the curve from 0 to 1 makes its value the fraction itself. The ends are floats so that
// the curve works in float and keeps the fractional part.
template <class Curve>
float Run(const Curve& c, float t) {
    return c.run(t, 0.0f, 1.0f);
}
}  // namespace

// A sine that speeds up with v and fades out is added to v, then boosted early on. At 0.5 the wave
// is about 0.657 and the boost 1.6, giving about 1.05, already past the end; at 1 both extras
// vanish and the result is 1.
float SpringFraction(float t) {
    // Without the clamp, t above 1 would give pow a negative base with a fractional exponent,
    // which is NaN.
    float v = std::clamp(t, 0.0f, 1.0f);
    float wave = std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1.0f - v, 2.2f) + v;
    return wave * (1.0f + 1.2f * (1.0f - v));
}

float PunchFraction(float t) {
    float v = std::clamp(t, 0.0f, 1.0f);
    if (v <= 0.0f || v >= 1.0f) return 0.0f;
    // Three swings whose height falls off towards the end; the first peak is close to the full jolt.
    float fall = 1.0f - v;
    // 6 * pi makes three full sine periods. Near v = 1/12 the sine is 1 and the result is
    // (11/12)^2 * 1.2, about 1.01.
    return std::sin(v * 6.0f * kPi) * fall * fall * 1.2f;
}

float EaseFraction(Ease ease, float t) {
    float v = std::clamp(t, 0.0f, 1.0f);
    // Punch has to leave before the end checks below: at t = 1 it returns 0, where they would
    // return 1.
    if (ease == Ease::Punch) return PunchFraction(v);
    if (ease == Ease::Spring) return SpringFraction(v);
    // Exact ends for every curve: the library's exponential curves stop 2^-10 short of them.
    if (v <= 0.0f) return 0.0f;
    if (v >= 1.0f) return 1.0f;
    // In curves start slowly and Out curves end slowly: at 0.5, InQuad gives 0.25 and OutQuad
    // 0.75.
    switch (ease) {
        case Ease::InQuad:
            return Run(E::quadraticIn, v);
        case Ease::OutQuad:
            return Run(E::quadraticOut, v);
        case Ease::InOutQuad:
            return Run(E::quadraticInOut, v);
        case Ease::InCubic:
            return Run(E::cubicIn, v);
        case Ease::OutCubic:
            return Run(E::cubicOut, v);
        case Ease::InOutCubic:
            return Run(E::cubicInOut, v);
        case Ease::InQuart:
            return Run(E::quarticIn, v);
        case Ease::OutQuart:
            return Run(E::quarticOut, v);
        case Ease::InOutQuart:
            return Run(E::quarticInOut, v);
        case Ease::InQuint:
            return Run(E::quinticIn, v);
        case Ease::OutQuint:
            return Run(E::quinticOut, v);
        case Ease::InOutQuint:
            return Run(E::quinticInOut, v);
        case Ease::InSine:
            return Run(E::sinusoidalIn, v);
        case Ease::OutSine:
            return Run(E::sinusoidalOut, v);
        case Ease::InOutSine:
            return Run(E::sinusoidalInOut, v);
        case Ease::InExpo:
            return Run(E::exponentialIn, v);
        case Ease::OutExpo:
            return Run(E::exponentialOut, v);
        case Ease::InOutExpo:
            return Run(E::exponentialInOut, v);
        case Ease::InCirc:
            return Run(E::circularIn, v);
        case Ease::OutCirc:
            return Run(E::circularOut, v);
        case Ease::InOutCirc:
            return Run(E::circularInOut, v);
        case Ease::Linear:
            return v;
        case Ease::InBounce:
            return Run(E::bounceIn, v);
        case Ease::OutBounce:
            return Run(E::bounceOut, v);
        case Ease::InOutBounce:
            return Run(E::bounceInOut, v);
        // Back and elastic curves leave the 0..1 range on the way, so the result must not be
        // clamped.
        case Ease::InBack:
            return Run(E::backIn, v);
        case Ease::OutBack:
            return Run(E::backOut, v);
        case Ease::InOutBack:
            return Run(E::backInOut, v);
        case Ease::InElastic:
            return Run(E::elasticIn, v);
        case Ease::OutElastic:
            return Run(E::elasticOut, v);
        case Ease::InOutElastic:
            return Run(E::elasticInOut, v);
        default:
            return v;  // a number outside the table (from a scene file) eases linearly
    }
}

// Scene files may contain these spellings, so renaming one breaks the files that use it. A new
// Ease needs an entry here, a case in EaseFraction (without one it eases linearly) and a higher
// kEaseCount.
void RegisterEaseNames() {
    RegisterEnum<Ease>({
        {"easeInQuad", Ease::InQuad},
        {"easeOutQuad", Ease::OutQuad},
        {"easeInOutQuad", Ease::InOutQuad},
        {"easeInCubic", Ease::InCubic},
        {"easeOutCubic", Ease::OutCubic},
        {"easeInOutCubic", Ease::InOutCubic},
        {"easeInQuart", Ease::InQuart},
        {"easeOutQuart", Ease::OutQuart},
        {"easeInOutQuart", Ease::InOutQuart},
        {"easeInQuint", Ease::InQuint},
        {"easeOutQuint", Ease::OutQuint},
        {"easeInOutQuint", Ease::InOutQuint},
        {"easeInSine", Ease::InSine},
        {"easeOutSine", Ease::OutSine},
        {"easeInOutSine", Ease::InOutSine},
        {"easeInExpo", Ease::InExpo},
        {"easeOutExpo", Ease::OutExpo},
        {"easeInOutExpo", Ease::InOutExpo},
        {"easeInCirc", Ease::InCirc},
        {"easeOutCirc", Ease::OutCirc},
        {"easeInOutCirc", Ease::InOutCirc},
        {"linear", Ease::Linear},
        {"spring", Ease::Spring},
        {"easeInBounce", Ease::InBounce},
        {"easeOutBounce", Ease::OutBounce},
        {"easeInOutBounce", Ease::InOutBounce},
        {"easeInBack", Ease::InBack},
        {"easeOutBack", Ease::OutBack},
        {"easeInOutBack", Ease::InOutBack},
        {"easeInElastic", Ease::InElastic},
        {"easeOutElastic", Ease::OutElastic},
        {"easeInOutElastic", Ease::InOutElastic},
        {"punch", Ease::Punch},
    });
    RegisterEnum<Loop>({{"none", Loop::None}, {"loop", Loop::Loop}, {"pingPong", Loop::PingPong}});
}

// Tweens::Install makes the same call, so the names do not depend on this block alone.
SD_REGISTRATION(EaseNamesAtStartUp) {
    RegisterEaseNames();
}

}  // namespace eng
