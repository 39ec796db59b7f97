// The frame update: manual gear keys, the handlebar, the visible lean and wheelie, and the roll hold.
#include "engine/math/Mathf.h"
#include "game/player/AIControl.h"

using namespace eng;

void AIControl::Update() {
    const float dt = time().deltaTime();
    const BikeSetting& s = bikeSetting;
    if (activeControl && !s.automaticGear) {
        if (input().GetKeyDown("PageUp")) ShiftUp();
        if (input().GetKeyDown("PageDown")) ShiftDown();
    }
    // A positive steer leans to a negative roll. At steer 1, maxSteerAngle 30 and maxTurn 1.5,
    // steer2 heads for -30 and MotorRotation for -22.5 degrees at speed 50, or -45 from speed 100
    // up.
    steer2 = LerpAngle(steer2, -(s.maxSteerAngle * steer), 10 * dt);
    MotorRotation = LerpAngle(MotorRotation, steer2 * s.maxTurn * Clamp(speed / 100, 0.0f, 1.0f), 5 * dt);
    if (Object* bar = s.bikeSteer.get()) {
        const float angle = wheels.empty() || !wheels[0].collider ? 0.0f : wheels[0].collider->steerAngle;
        bar->transform().SetLocalRotation(SteerRotation * Quat::AngleAxis(angle, Vec3::Up()));
    }
    UpdateVisibleBody(dt);
}

void AIControl::UpdateVisibleBody(float dt) {
    const BikeSetting& s = bikeSetting;
    Object* body = s.MainBody.get();
    if (crash) {
        if (body) body->transform().SetLocalRotation(Quat::Identity());
        Wheelie = 0;
        return;
    }
    // Picks the rest pose the roll hold aims at: between 90 and 270 degrees the bike counts as
    // overturned and is held at 180 instead of being whipped back upright.
    const float roll = transform().eulerAngles().z;
    flipRotate = roll > 90 && roll < 270 ? 180.0f : 0.0f;

    Wheelie = Clamp(Wheelie, 0.0f, s.maxWheelie);
    if (shifting) {
        // The lift slows with speed; a bike at rest has none to give.
        if (speed > 0) Wheelie += s.speedWheelie * dt / (speed / 50);
    } else {
        // With speedWheelie 30 the front drops at 78 degrees a second; the boost lifts it at 30 at
        // speed 50 and at 15 at speed 100.
        Wheelie = MoveTowards(Wheelie, 0, s.speedWheelie * 2 * dt * 1.3f);
    }

    const float localRoll = transform().localEulerAngles().z;
    deltaRotation1 = Quat::Euler(-Wheelie, 0, MotorRotation + flipRotate - localRoll);
    deltaRotation2 = Quat::Euler(0, 0, flipRotate - localRoll);
    // Takes the roll out of the physics body: a local roll of 10 gives a turn of -10. A crash
    // returns before this, so the fallen bike can tumble.
    if (Rigidbody* rb = myRigidbody.get()) rb->MoveRotation(rb->rotation() * deltaRotation2);
    if (body) body->transform().SetLocalRotation(deltaRotation1);
}
