/*
 * Looks up the par times beneath a level root; a null root or one without a Levelpar gives a
 * default Par instead of failing.
 */
#include "game/level/Levelpar.h"

#include "engine/core/Registry.h"

progress::Par Levelpar::Of(eng::Object* levelRoot) {
    if (!levelRoot) return {};
    const auto* par = levelRoot->GetComponentInChildren<Levelpar>(true);
    return par ? par->Par() : progress::Par{};
}

SD_REGISTRATION(RegisterLevelpar) {
    eng::Register<Levelpar>("Levelpar")
        .Field("gold", &Levelpar::gold)
        .Field("silver", &Levelpar::silver)
        .Field("bronze", &Levelpar::bronze);
}
