/*
 * Two timed calls alternate: each starts a linear tween along x and schedules the other for the
 * moment that tween's time is up.
 */
#include "game/props/MoveObject.h"

#include "engine/tween/Tweens.h"

void MoveObject::Start() {
    defaultPos = transform().localPosition();
    // Replaces any value the scene gave TargetPos: from local x 2 the far end is 15.
    TargetPos = defaultPos + eng::Vec3{13, 0, 0};
    Invoke("move1", delayTime);
}

void MoveObject::move1() {
    eng::Tweens::Install(engine())
        .MoveTo(object(), TargetPos, speed, eng::Space::Self, eng::Axes::X)
        .SetEase(eng::Ease::Linear);
    Invoke("move2", speed);
}

// Aims at the stored start, not 13 back from the current place, so errors do not add up.
void MoveObject::move2() {
    eng::Tweens::Install(engine())
        .MoveTo(object(), defaultPos, speed, eng::Space::Self, eng::Axes::X)
        .SetEase(eng::Ease::Linear);
    Invoke("move1", speed);
}

SD_REGISTRATION(RegisterMoveObject) {
    eng::Register<MoveObject>("MoveObject")
        .Field("defaultPos", &MoveObject::defaultPos)
        .Field("TargetPos", &MoveObject::TargetPos)
        .Field("speed", &MoveObject::speed)
        .Field("delayTime", &MoveObject::delayTime)
        .Op("move1", &MoveObject::move1)
        .Op("move2", &MoveObject::move2);
}
