#include "game/props/RotateObjectDirections.h"

void RotateObjectDirections::Update() {
    const float step = RoteationSpeed * time().deltaTime();
    if (X) transform().Rotate({step, 0, 0}, eng::Space::Self);
    if (Y) transform().Rotate({0, step, 0}, eng::Space::Self);
    // z turns about the world's axis, so a tilted object still spins like a wheel seen from the front.
    if (Z) transform().Rotate({0, 0, step}, eng::Space::World);
}

SD_REGISTRATION(RegisterRotateObjectDirections) {
    eng::Register<RotateObjectDirections>("RotateObjectDirections")
        .Field("RoteationSpeed", &RotateObjectDirections::RoteationSpeed)
        .Field("X", &RotateObjectDirections::X)
        .Field("Y", &RotateObjectDirections::Y)
        .Field("Z", &RotateObjectDirections::Z);
}
