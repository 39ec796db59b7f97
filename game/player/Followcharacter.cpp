/*
 * Puts its object at a fixed world offset from the target each LateUpdate, then aims it, as the
 * aim depends on the new position.
 */
#include "game/player/Followcharacter.h"

#include "engine/core/Registry.h"

using namespace eng;

void Followcharacter::LateUpdate() {
    Object* t = Targetobj.get();
    if (!t) return;
    // The target's rotation plays no part: at the origin, the defaults give (0, 5, -5).
    pos = t->transform().position() + Vec3{0, height, -Distance};
    transform().SetPosition(pos);
    transform().LookAt(t->transform().position());
}

SD_REGISTRATION(RegisterFollowcharacter) {
    Register<Followcharacter>("Followcharacter")
        .Field("Targetobj", &Followcharacter::Targetobj)
        .Field("height", &Followcharacter::height)
        .Field("Distance", &Followcharacter::Distance)
        .Field("pos", &Followcharacter::pos);
}
