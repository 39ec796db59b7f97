/*
 * Turns off the cube's renderer on waking; the object itself stays active.
 */
#include "game/level/savePointCube.h"

#include "engine/render/MeshRenderer.h"

void savePointCube::Awake() {
    if (auto* look = GetComponent<eng::MeshRenderer>()) look->SetEnabled(false);
}

SD_REGISTRATION(RegistersavePointCube) {
    eng::Register<savePointCube>("savePointCube");
}
