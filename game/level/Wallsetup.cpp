/*
 * Releases a wall's frozen bricks to physics, passing over empty entries.
 */
#include "game/level/Wallsetup.h"

void Wallsetup::Enableallbricks() {
    for (auto& brick : Allbricks) {
        auto* body = brick.get();
        if (!body) continue;
        body->isKinematic = false;
        // A sleeping body would otherwise hang in place until something touched it.
        body->WakeUp();
    }
}

SD_REGISTRATION(RegisterWallsetup) {
    eng::Register<Wallsetup>("Wallsetup")
        .Field("Allbricks", &Wallsetup::Allbricks)
        .Op("Enableallbricks", &Wallsetup::Enableallbricks);
}
