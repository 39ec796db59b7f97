/*
 * Turns by the rate times the frame time, about z when mb_ZAxis is set and y otherwise; a negative
 * rate reverses it.
 */
#include "game/props/RotateObject.h"

void RotateObject::Update() {
    const float step = RoteationSpeed * time().deltaTime();
    transform().Rotate(mb_ZAxis ? eng::Vec3{0, 0, step} : eng::Vec3{0, step, 0}, eng::Space::Self);
}

SD_REGISTRATION(RegisterRotateObject) {
    eng::Register<RotateObject>("RotateObject")
        .Field("RoteationSpeed", &RotateObject::RoteationSpeed)
        .Field("mb_ZAxis", &RotateObject::mb_ZAxis);
}
