/*
 * Starts one looping world-space move of its object, set up from the registered fields.
 */
#include "game/menus/TweenObject.h"

#include "engine/tween/Tweens.h"

void TweenObject::Start() {
    const eng::Vec3 p = transform().position();
    // The target is fixed once, from the position at Start: an object at x = 2 with Xamount 3
    // heads for x = 5. Moving the object later does not shift that target.
    eng::Tweens::Install(engine())
        .MoveTo(object(), {p.x + Xamount, p.y + Yamount, p.z + Zamount}, Timme, eng::Space::World)
        .SetDelay(Dellay)
        .SetEase(eastypee)
        .SetLoop(loptype);
}

SD_REGISTRATION(RegisterTweenObject) {
    eng::RegisterEaseNames();
    eng::Register<TweenObject>("TweenObject")
        .Field("eastypee", &TweenObject::eastypee)
        .Field("loptype", &TweenObject::loptype)
        .Field("Xamount", &TweenObject::Xamount)
        .Field("Yamount", &TweenObject::Yamount)
        .Field("Zamount", &TweenObject::Zamount)
        .Field("Timme", &TweenObject::Timme)
        .Field("Dellay", &TweenObject::Dellay);
}
