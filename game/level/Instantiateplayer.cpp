/*
 * Awake scatters the start point once and keeps the result in pos; GetVehicle shares the same
 * Scatter for its pick-up points.
 */
#include "game/level/Instantiateplayer.h"

#include "engine/core/Registry.h"

eng::Vec3 Instantiateplayer::Scatter(eng::Component& at) {
    eng::Vec3 p = at.transform().position();
    // The upper bound is exclusive, so x = 100 ends between 90 and 109.
    p.x += static_cast<float>(at.random().Range(kScatterMin, kScatterEnd));
    p.z += static_cast<float>(at.random().Range(kScatterMin, kScatterEnd));
    at.transform().SetPosition(p);
    return p;
}

void Instantiateplayer::Awake() {
    pos = Scatter(*this);
}

SD_REGISTRATION(RegisterInstantiateplayer) {
    eng::Register<Instantiateplayer>("Instantiateplayer").Field("pos", &Instantiateplayer::pos);
}
