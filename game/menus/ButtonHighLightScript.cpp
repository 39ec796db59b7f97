/*
 * Waits out delayTime, checks the button's scale once and, if it is full, starts a looping punch.
 */
#include "game/menus/ButtonHighLightScript.h"

#include "engine/tween/Tweens.h"

void ButtonHighLightScript::Start() {
    // Stopping by name first keeps a repeated Start from leaving two waits running.
    StopCoroutine("StartWithDelay");
    StartCoroutine(StartWithDelay(), "StartWithDelay");
}

eng::Routine ButtonHighLightScript::StartWithDelay() {
    co_await eng::WaitForSeconds{delayTime};
    const eng::Vec3 d = transform().localScale() - eng::Vec3{1, 1, 1};
    // This compares squared length, so 1e-10 allows a deviation of about 0.00001.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) co_return;
    eng::Tweens::Install(engine())
        .PunchScale(object(), {changeAmount, changeAmount, changeAmount}, 2 * totalTime)
        .SetLoop(eng::Loop::Loop);
}

SD_REGISTRATION(RegisterButtonHighLightScript) {
    eng::Register<ButtonHighLightScript>("ButtonHighLightScript")
        .Field("changeAmount", &ButtonHighLightScript::changeAmount)
        .Field("totalTime", &ButtonHighLightScript::totalTime)
        .Field("delayTime", &ButtonHighLightScript::delayTime)
        .Field("isLocal", &ButtonHighLightScript::isLocal);
}
