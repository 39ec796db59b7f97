/*
 * Notes where the page's elements rest, starts their entrance on enable and undoes its effects on
 * disable.
 */
#include "game/menus/Trackstweener.h"

#include "engine/tween/Tweens.h"

void Trackstweener::OnEnable() {
    // Filled once, before the first slide; a later capture could record a displaced element as
    // resting.
    if (rest_.empty())
        for (auto& o : AllElements(*this))
            rest_.emplace_back(o, o->transform().position());
    StartEntrance(engine(), *this, {.drop = 0.2f, .grow = kGrowWithThePage, .rise = 1.2f, .fromRight = 0.6f});
}

void Trackstweener::OnDisable() {
    auto& tweens = eng::Tweens::Install(engine());
    for (auto& [o, position] : rest_)
        if (o) {
            tweens.Stop(*o);
            o->transform().SetPosition(position);
        }
    for (auto& o : scalefrom_obj)
        if (o) o->transform().SetLocalScale({1, 1, 1});
}

SD_REGISTRATION(RegisterTrackstweener) {
    auto b = eng::Register<Trackstweener>("Trackstweener");
    RegisterEntranceFields(b);
}
