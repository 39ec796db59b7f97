/*
 * Swaps the intact box for its broken look in one step. Calling it again leads to the same state.
 */
#include "game/level/PlayEffects.h"

#include "engine/physics/Collider.h"

void PlayEffects::playwoodeneffect() {
    for (auto& piece : _meshWood)
        if (auto* o = piece.get()) o->SetActive(false);
    if (auto* effect = woodeneffect.get()) effect->SetActive(true);
    // Only the collider component goes off; the object itself stays active.
    if (auto* collider = GetComponent<eng::Collider>()) collider->SetEnabled(false);
}

SD_REGISTRATION(RegisterPlayEffects) {
    eng::Register<PlayEffects>("PlayEffects")
        .Field("woodeneffect", &PlayEffects::woodeneffect)
        .Field("_meshWood", &PlayEffects::_meshWood)
        .Op("playwoodeneffect", &PlayEffects::playwoodeneffect);
}
