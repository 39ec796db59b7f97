/*
 * The first contact of whatever kind turns gravity on; later contacts change nothing more.
 */
#include "game/level/Parachute.h"

#include "engine/physics/Rigidbody.h"

void Parachute::OnCollisionEnter(const eng::Collision&) {
    if (auto* body = GetComponent<eng::Rigidbody>()) {
        body->useGravity = true;
        // A sleeping body is not simulated, so it could go on hanging despite gravity.
        body->WakeUp();
    }
}

SD_REGISTRATION(RegisterParachute) {
    eng::Register<Parachute>("Parachute");
}
