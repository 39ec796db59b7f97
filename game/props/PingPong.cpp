/*
 * Each enable schedules the pulse, which restarts a looping scale tween from a size remembered
 * once.
 */
#include "game/props/PingPong.h"

void PingPong::OnEnable() {
    Invoke("PingPongAnim", startAfter);
}

void PingPong::PingPongAnim() {
    if (!haveRestScale_) {
        restScale_ = transform().localScale();
        haveRestScale_ = true;
    }
    // The old tween stops before the scale is reset, or it could write over the reset. ScaleBy
    // then starts from the rest size: 2 with X 1.3 peaks at 2.6.
    pulse_.Stop();
    transform().SetLocalScale(restScale_);
    pulse_ = eng::Tweens::Install(engine())
                 .ScaleBy(object(), {X, Y, 1}, time, eng::Axes::XY)
                 .SetEase(effectType)
                 .SetLoop(eng::Loop::PingPong);
}

SD_REGISTRATION(RegisterPingPong) {
    eng::RegisterEaseNames();
    eng::Register<PingPong>("PingPong")
        .Field("X", &PingPong::X)
        .Field("Y", &PingPong::Y)
        .Field("time", &PingPong::time)
        .Field("startAfter", &PingPong::startAfter)
        .Field("effectType", &PingPong::effectType)
        .Op("PingPongAnim", &PingPong::PingPongAnim);
}
