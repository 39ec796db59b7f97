/*
 * Start hands the whole motion to one tween from the given scale to the object's own; the XY mask
 * leaves z out, so the 0 there does not flatten the object.
 */
#include "game/props/ScaleObj.h"

#include "engine/tween/Tweens.h"

void ScaleObj::Start() {
    eng::Tweens::Install(engine())
        .ScaleFrom(object(), {_xx, _yy, 0}, _time, eng::Axes::XY)
        .SetDelay(_delay)
        .SetEase(_easetype)
        .SetLoop(_looptype);
}

SD_REGISTRATION(RegisterScaleObj) {
    eng::RegisterEaseNames();
    eng::Register<ScaleObj>("ScaleObj")
        .Field("_xx", &ScaleObj::_xx)
        .Field("_yy", &ScaleObj::_yy)
        .Field("_time", &ScaleObj::_time)
        .Field("_delay", &ScaleObj::_delay)
        .Field("_easetype", &ScaleObj::_easetype)
        .Field("_looptype", &ScaleObj::_looptype);
}
