/*
 * Chooses between the two spins anew each frame, so a change of VAl takes effect at once.
 */
#include "game/props/RotateScript.h"

void RotateScript::Update() {
    const float dt = time().deltaTime();
    // The limit is on the squared length, so a VAl shorter than 0.00001 counts as zero.
    if (VAl.SqrLength() < 1e-10f)
        transform().Rotate({0, 50.0f * static_cast<float>(counterwise) * dt, 0}, eng::Space::Self);
    else
        transform().Rotate(VAl * dt, eng::Space::Self);
}

SD_REGISTRATION(RegisterRotateScript) {
    eng::Register<RotateScript>("RotateScript")
        .Field("counterwise", &RotateScript::counterwise)
        .Field("VAl", &RotateScript::VAl);
}
