/*
 * Frees the referenced body from kinematic control and wakes it, since a sleeping body would not
 * start to fall by itself.
 */
#include "game/props/MovingSphere.h"

void MovingSphere::EnableMovement() {
    auto* body = SphereObstacle.get();
    if (!body) return;
    body->isKinematic = false;
    body->WakeUp();
}

SD_REGISTRATION(RegisterMovingSphere) {
    eng::Register<MovingSphere>("MovingSphere")
        .Field("SphereObstacle", &MovingSphere::SphereObstacle)
        .Op("EnableMovement", &MovingSphere::EnableMovement);
}
