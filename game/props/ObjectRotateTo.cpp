/*
 * Scales the three rates by the frame time, so 90 on one axis alone gives a quarter turn a second
 * at any frame rate.
 */
#include "game/props/ObjectRotateTo.h"

void ObjectRotateTo::Update() {
    transform().Rotate(eng::Vec3{xSpeed, ySpeed, zSpeed} * time().deltaTime(), eng::Space::Self);
}

SD_REGISTRATION(RegisterObjectRotateTo) {
    eng::Register<ObjectRotateTo>("ObjectRotateTo")
        .Field("xSpeed", &ObjectRotateTo::xSpeed)
        .Field("ySpeed", &ObjectRotateTo::ySpeed)
        .Field("zSpeed", &ObjectRotateTo::zSpeed);
}
