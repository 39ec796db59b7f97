#include "game/props/Rotate.h"

#include <cmath>

void Rotate::Start() {
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    // Kept within a turn so that hours of spinning lose no precision.
    angle.y = std::fmod(angle.y + 100.0f * time().deltaTime(), 360.0f);
    transform().SetEulerAngles(angle);
}

SD_REGISTRATION(RegisterRotate) {
    eng::Register<Rotate>("Rotate").Field("angle", &Rotate::angle);
}
