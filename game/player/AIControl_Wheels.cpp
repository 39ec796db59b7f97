// The per-wheel part of the physics step: engine feedback, brakes and slip, boost, the visible spin,
// ground contact with dust and suspension; then torque and steering for both wheels.
#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "game/player/AIControl.h"

using namespace eng;

namespace {

// The visible wheel's own collider, which stands in for the wheel collider while crashed.
Collider* SolidOf(Object* wheel) {
    if (!wheel) return nullptr;
    // The wheel collider is itself a Collider, so it has to be ruled out or a crash could switch
    // on the wrong one.
    for (auto& c : wheel->components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && !dynamic_cast<WheelCollider*>(col))
            return col;
    return nullptr;
}

}  // namespace

// Runs one wheel's share of the physics step. The order matters: WheelBrakes updates slip before
// the rear friction is worked out from it, and may reset the drawn angle before the spin is added.
// A wheel without a collider is skipped and adds no feedback.
void AIControl::StepWheel(int j, float& feedbackSum, int& feedbackCount) {
    WheelComponent& w = wheels[static_cast<std::size_t>(j)];
    WheelCollider* col = w.collider.get();
    if (!col) return;
    const float dt = time().deltaTime();
    const BikeSetting& s = bikeSetting;

    if (w.drive) {
        float contribution;
        // In neutral, or under the hand brake in a low gear, the engine follows the throttle
        // instead of the wheel, so it can rev while the bike stands still. Otherwise the wheel's
        // own rpm drives it.
        if (NeutralGear)
            contribution = s.idleRPM * 2 * accel;
        else if (brake && currentGear <= 1)
            contribution = accel * s.idleRPM;
        else
            contribution = col->rpm();
        feedbackSum += contribution;
        ++feedbackCount;
    }

    // The two colliders swap on the crash flag, so the wheel never rests on both at once.
    col->SetEnabled(!crash);
    if (Collider* solid = SolidOf(w.wheel.get())) solid->SetEnabled(crash);

    WheelBrakes(j, w);
    // The rear alone loses grip. Slip rests at 1 for full stiffness; at 3 the tyre keeps a third
    // of it. The test for a positive slip keeps the division valid.
    if (j == 1 && slip > 0) {
        col->forwardFriction.stiffness = s.stiffness / slip;
        col->sidewaysFriction.stiffness = s.stiffness / slip;
    }
    WheelBoost(dt);

    // Converts rpm to degrees: 300 rpm over a step of 0.02 s turns the wheel by 36. Repeat keeps
    // the angle within one turn.
    w.rotation = Repeat(w.rotation + dt * col->rpm() * 360 / 60, 360);
    if (Object* wheel = w.wheel.get())
        wheel->transform().SetLocalRotation(Quat::AngleAxis(w.rotation, Vec3::Right()));

    WheelGround(j, w, dt);
}

void AIControl::WheelBrakes(int j, WheelComponent& w) {
    WheelCollider& col = *w.collider;
    const bool rear = j == 1;
    // Rolling without brakes. A closed throttle still drags with 3000, so the bike slows by
    // itself. w_rotate remembers the angle to show if the brakes lock next; both wheels share it.
    if (!brake && accel >= 0) {
        col.brakeTorque = accel == 0 ? 3000.0f : 0.0f;
        slip = Lerp(slip, 1, 0.02f);
        w_rotate = w.rotation;
    } else if (accel < 0 || (brake && accel == 0 && rear)) {
        // Grip returns ten times slower while the bike still moves, so a slide does not end
        // abruptly when the throttle closes.
        slip = Lerp(slip, 1, speed > 1 ? 0.002f : 0.02f);
        // With wantedRPM at 0, ApplyTorqueAndSteering cuts the motor torque of a driven wheel that
        // is still turning.
        wantedRPM = 0;
        col.brakeTorque = bikeSetting.brakePower;
        // Going back to the stored angle each step makes the wheel look locked.
        w.rotation = w_rotate;
    } else if (brake && accel > 0 && rear) {
        // Power slide: the rear loosens its grip.
        slip = Lerp(slip, bikeSetting.slipBrake, accel * 0.01f);
        wantedRPM = 0;
        col.brakeTorque = bikeSetting.brakePower;
        w.rotation = w_rotate;
    }
    // The front wheel under the hand brake keeps its last brake torque.
}

// Runs once per wheel, so the reservoir drains and refills at twice these rates a step.
void AIControl::WheelBoost(float dt) {
    const BikeSetting& s = bikeSetting;
    AudioSource* nitro = bikeSounds.nitro.get();
    float flameTarget = 0;
    // Boost needs the button, gear 2 or higher, speed above 50 and an armed shifmotor. With both
    // wheels calling, a full reservoir of 100 drains in 5 seconds and refills in 10.
    if (shift && currentGear >= 2 && speed > 50 && shifmotor) {
        shifting = true;
        // An empty reservoir disarms the boost, and it is armed again only above 20. Without that
        // gap a held button would make it stutter on and off near zero.
        if (powerShift == 0) shifmotor = false;
        powerShift = MoveTowards(powerShift, 0, 10 * dt);
        if (nitro) {
            nitro->volume = Lerp(nitro->volume, 1, 10 * dt);
            if (!nitro->isPlaying()) nitro->Play();
        }
        curTorque = powerShift > 0 ? s.shiftPower : s.bikePower;
        flameTarget = powerShift > 0 ? 50.0f : 0.0f;
    } else {
        shifting = false;
        if (powerShift > 20) shifmotor = true;
        if (nitro) {
            // MoveTowards lands exactly on 0, which the test for stopping the sound relies on; a
            // Lerp would only approach it.
            nitro->volume = MoveTowards(nitro->volume, 0, 2 * dt);
            if (nitro->volume == 0) nitro->Stop();
        }
        powerShift = MoveTowards(powerShift, 100, 5 * dt);
        curTorque = s.bikePower;
    }
    for (const Ref<ParticleSystem>& flame : {bikeParticles.shiftParticle1, bikeParticles.shiftParticle2})
        if (ParticleSystem* p = flame.get()) p->rateOverTime = Lerp(p->rateOverTime, flameTarget, 10 * dt);
}

// Needs myRigidbody to be set. Each wheel overwrites grounded, so the field holds the answer of
// the wheel stepped last.
void AIControl::WheelGround(int j, WheelComponent& w, float dt) {
    WheelCollider& col = *w.collider;
    Rigidbody* rb = myRigidbody.get();
    Object* axle = w.axle.get();
    const float travel = bikeWheels.setting.Distance;
    WheelHit hit;
    // While the front is lifted it does not count as touching.
    const bool onGround = col.GetGroundHit(hit) && (j == 1 || Wheelie == 0);
    if (onGround) {
        if (bikeParticles.brakeParticlePrefab) WheelDust(j, w, hit, dt);
        if (axle && w.wheel) {
            Vec3 local = axle->transform().localPosition();
            // Height of the wheel's centre over the contact point, along the bike's own up. With
            // radius 0.3 and a height of 0.35 the axle goes down by 0.05, kept within the
            // suspension travel around its starting place.
            const float above = Dot(w.wheel->transform().position() - hit.point, transform().up());
            const float y =
                Clamp(local.y - (above - col.radius), w.startPos.y - travel, w.startPos.y + travel);
            axle->transform().SetLocalPosition({local.x, y, local.z});
        }
        // Strong damping steadies the bike on the ground; none while crashed lets it tumble.
        rb->angularDrag = crash ? 0.0f : 10.0f;
        grounded = true;
        return;
    }
    grounded = false;
    if (Object* dust = Particle[static_cast<std::size_t>(j)].get())
        if (auto* ps = dust->GetComponentInChildren<ParticleSystem>(true)) ps->emissionEnabled = false;
    // With nothing under it the wheel hangs at the full length of its suspension.
    if (axle) {
        Vec3 local = axle->transform().localPosition();
        axle->transform().SetLocalPosition({local.x, w.startPos.y - travel, local.z});
    }
    // Asks the colliders instead of onGround, because a front wheel lifted in a wheelie is
    // reported as off the ground while the rear still carries the bike.
    const bool anyTouching = std::any_of(wheels.begin(), wheels.end(), [](const WheelComponent& c) {
        return c.collider && c.collider->isGrounded();
    });
    if (!anyTouching) {
        // In the air the bike is pulled down hard, with its weight high, so it lands nose first.
        rb->centerOfMass = {0, 0.2f, 0};
        rb->angularDrag = 1;
        rb->AddForce({0, -kAirPull, 0});
    }
}

// Expects brakeParticlePrefab to be set, as WheelGround checks before calling. The dust object is
// made at the wheel's first contact and then reused.
void AIControl::WheelDust(int j, const WheelComponent& w, const WheelHit& hit, float dt) {
    auto& slot = Particle[static_cast<std::size_t>(j)];
    if (!slot && w.wheel) {
        Object* made = engine().Instantiate(*bikeParticles.brakeParticlePrefab,
                                            w.wheel->transform().position(), Quat::Identity());
        made->name = "WheelParticle";
        made->transform().SetParent(&transform(), true);
        made->SetActive(true);  // the template may be kept switched off inside the bike
        made->AddComponent<AudioSource>()->playOnAwake = false;
        slot = made;
    }
    Object* dust = slot.get();
    if (!dust) return;
    auto* ps = dust->GetComponentInChildren<ParticleSystem>(true);
    auto* audio = dust->GetComponent<AudioSource>();
    if (!ps || !audio) return;

    bool dusty = false;
    // The conditional makes a temporary string, whose life this reference extends to the end of
    // the function.
    const std::string& groundTag = hit.collider ? hit.collider->object().tag : std::string();
    // No early exit: if several entries share a tag, the last one decides the colour and the dust.
    // Without a match the clip and colour stay as they were.
    for (const HitGround& g : bikeSetting.hitGround) {
        if (g.tag != groundTag) continue;
        if ((brake || std::abs(hit.sidewaysSlip) > 0.5f) && speed > 1)
            audio->clip = g.brakeSound;
        else if (audio->clip != g.groundSound && !audio->isPlaying())
            audio->clip = g.groundSound;
        ps->startColor = g.brakeColor;
        dusty = g.grounded;
    }
    const bool skidding = brake || std::abs(hit.sidewaysSlip) > 0.6f;
    if (dusty && speed > 5 && !brake) {
        ps->emissionEnabled = true;
        audio->volume = 0.5f;
        if (!audio->isPlaying()) audio->Play();
    } else if (skidding && speed > 1) {
        // A skidding front wheel makes noise and dust only under the brake pedal, since the hand
        // brake works on the rear. Volume grows with speed: 0.5 at 30, full from 60.
        if (accel < 0 || j == 1) {
            if (!audio->isPlaying()) audio->Play();
            ps->emissionEnabled = true;
            audio->volume = Clamp01(speed / 60);
        }
    } else {
        ps->emissionEnabled = false;
        audio->volume = Lerp(audio->volume, 0, 10 * dt);
    }
}

// Torque comes from the gear, the engine's power and an efficiency looked up per 250 rpm: 2000 rpm
// reads entry 8, which is 1.0. Steering narrows with speed: with both limits at 30, full steer
// gives 30 degrees up to speed 30 and 10 degrees at 90.
void AIControl::ApplyTorqueAndSteering() {
    const BikeSetting& s = bikeSetting;
    float efficiency = 0;
    if (!efficiencyTable.empty()) {
        const int last = static_cast<int>(efficiencyTable.size()) - 1;
        const int band = efficiencyTableStep > 0 ? static_cast<int>(motorRPM / efficiencyTableStep) : 0;
        efficiency = efficiencyTable[static_cast<std::size_t>(std::clamp(band, 0, last))];
    }
    for (WheelComponent& w : wheels) {
        WheelCollider* col = w.collider.get();
        if (!col) continue;
        if (w.drive) {
            if (std::abs(col->rpm()) > std::abs(wantedRPM)) {
                col->motorTorque = 0;
            } else if (brake || accel == 0 || NeutralGear) {
                col->motorTorque = 0;
            } else if ((speed < s.LimitForwardSpeed && currentGear > 0) ||
                       (speed < s.LimitBackwardSpeed && currentGear == 0)) {
                // The 0.9 carry-over smooths the torque and multiplies it: a ratio of 6 at 120 and
                // efficiency 1 adds 720 a step and settles at 7200. The size of accel does not
                // enter here. Reverse's negative ratio pushes backwards.
                col->motorTorque = GearRatio() * curTorque * efficiency + col->motorTorque * 0.9f;
            } else {
                // Past the speed limit the motor cuts out and a brake holds the bike back.
                col->motorTorque = 0;
                col->brakeTorque = 2000;
            }
        }
        // With a positive limit the clamp is never below the smaller of 1 and the limit.
        col->steerAngle = s.maxSteerAngle > 0
                              ? steer * w.maxSteer / Clamp(speed / s.maxSteerAngle, 1.0f, s.maxSteerAngle)
                              : 0.0f;
    }
}
