/*
 * Starts one unlooped linear tween to absolute world angles, so a repeated call aims at the same
 * goal instead of adding another turn; timeValue is its length in seconds.
 */
#include "game/props/RotateAngle.h"

#include "engine/tween/Tweens.h"

void RotateAngle::RotateObj() {
    eng::Tweens::Install(engine())
        .RotateTo(object(), {angleX, angleY, angleZ}, timeValue, eng::Space::World)
        .SetEase(eng::Ease::Linear)
        .SetLoop(eng::Loop::None);
}

SD_REGISTRATION(RegisterRotateAngle) {
    eng::Register<RotateAngle>("RotateAngle")
        .Field("angleX", &RotateAngle::angleX)
        .Field("angleY", &RotateAngle::angleY)
        .Field("angleZ", &RotateAngle::angleZ)
        .Field("timeValue", &RotateAngle::timeValue)
        .Op("RotateObj", &RotateAngle::RotateObj);
}
