/*
 * Start only records home; move1 and move2 then schedule each other, and the pending call is also
 * what marks the platform as travelling.
 */
#include "game/props/moveObject2.h"

#include "engine/tween/Tweens.h"

void moveObject2::Start() {
    defaultPos = transform().localPosition();
}

void moveObject2::Leg(eng::Vec3 to, const char* next) {
    eng::Tweens::Install(engine()).MoveTo(object(), to, speed, eng::Space::Self).SetEase(eng::Ease::Linear);
    // The pause is part of the delay: speed 3 and waitTime 1 start the next leg after 4 s. The
    // call stays pending through the pause, so an outside call is ignored then too.
    Invoke(next, speed + waitTime);
}

void moveObject2::move1() {
    // The timed move1 is no longer pending while it runs, so only extra calls from outside stop here.
    if (Travelling()) return;
    log().Info("---- move1");
    Leg(TargetPos, "move2");
}

void moveObject2::move2() {
    if (Travelling()) return;
    log().Info("---- move2");
    Leg(defaultPos, "move1");
}

SD_REGISTRATION(RegistermoveObject2) {
    eng::Register<moveObject2>("moveObject2")
        .Field("defaultPos", &moveObject2::defaultPos)
        .Field("TargetPos", &moveObject2::TargetPos)
        .Field("speed", &moveObject2::speed)
        .Field("waitTime", &moveObject2::waitTime)
        .Op("move1", &moveObject2::move1)
        .Op("move2", &moveObject2::move2);
}
