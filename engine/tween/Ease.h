#pragma once
// Ease curves and loop types of the tweens. The numbering is fixed: scenes and tuning tables store the
// numbers.
namespace eng {

enum class Ease : int {
    InQuad = 0,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,  // 20
    Linear = 21,
    Spring = 22,
    InBounce = 23,
    OutBounce,
    InOutBounce,
    InBack = 26,
    OutBack,
    InOutBack,
    InElastic = 29,
    OutElastic,
    InOutElastic,
    Punch = 32,
};
inline constexpr int kEaseCount = 33;

enum class Loop : int { None = 0, Loop = 1, PingPong = 2 };

// The eased fraction for progress t (clamped to 0..1). Every curve starts at 0 and ends at 1, except
// punch, which starts and ends at 0. Back, elastic and spring overshoot.
float EaseFraction(Ease ease, float t);

// The overshooting spring: it passes the end early, swings back and settles on 1.
float SpringFraction(float t);
// The punch shape: a jolt to about 1 that wobbles back to 0 in a damped oscillation.
float PunchFraction(float t);

// Scene files may name eases ("easeOutBack", "linear", "spring") and loops ("none", "loop",
// "pingPong") as well as give their numbers.
void RegisterEaseNames();

}  // namespace eng
