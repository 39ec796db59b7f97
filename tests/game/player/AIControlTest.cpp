// The motorbike controller: gears, reverse, engine speed, torque limits, steering, brakes, boost, inputs
// and the roll hold.
#include <cmath>

#include <string>

#include "engine/math/Mathf.h"
#include "tests/game/player/BikeRig.h"

namespace biketest {
namespace {

using eng::Vec3;

// The tests below share a pattern: Bike builds a motorbike and hands its controller to a callback
// for tuning, Hover gives it a set speed, Frames or RunSeconds steps the engine, and the results
// are read from the controller and its wheels. Loops that need a new bike per case destroy the old
// one first, so no state carries over.
class Motorbike : public BikeRig {
  protected:
    // A manual gearbox in a given gear, so nothing shifts by itself.
    static void Manual(AIControl& b, int gear) {
        b.bikeSetting.automaticGear = false;
        // Gear 0 means reverse or neutral depending on this flag, so clearing it makes Manual(b,
        // 0) select reverse.
        b.NeutralGear = false;
        b.currentGear = gear;
    }
};

// The steps form one sequence on one bike, so each row starts from the state the previous row
// left, and reordering rows changes their meaning. Waits add up across ignored calls: the
// down-shift after 0.6 s comes 0.5 + 0.6 = 1.1 s after the last accepted up-shift.
TEST_F(Motorbike, ManualGearboxWalksReverseNeutralAndGearsWithItsDelays) {
    Bike([](AIControl& b) { b.bikeSetting.automaticGear = false; });
    struct Step {
        const char* op;
        float waitBefore;
        int gear;
        bool neutral;
    };
    // Starts in neutral (gear 0 with neutral set).
    const Step steps[] = {
        {"ShiftUp", 1.1f, 1, false},    {"ShiftUp", 1.1f, 2, false},
        {"ShiftUp", 0.5f, 2, false},                                     // within 1 s of an up-shift: ignored
        {"ShiftDown", 0.6f, 1, false},  {"ShiftDown", 0.05f, 1, false},  // within 0.1 s of a down-shift
        {"ShiftDown", 0.12f, 0, true},                                   // first to neutral
        {"ShiftDown", 0.15f, 0, false},                                  // neutral to reverse
        {"ShiftDown", 0.15f, 0, false},                                  // nothing below reverse
        {"ShiftUp", 0.15f, 0, true},                                     // reverse to neutral
        {"ShiftUp", 1.1f, 1, false},                                     // neutral to first
    };
    for (const Step& s : steps) {
        RunSeconds(s.waitBefore);
        // An ignored shift must return true here as well, so only the gear and the neutral flag
        // tell whether the shift took effect.
        ASSERT_TRUE(bike->CallOp(s.op));
        EXPECT_EQ(bike->currentGear, s.gear) << s.op << " after " << s.waitBefore;
        EXPECT_EQ(bike->NeutralGear, s.neutral) << s.op << " after " << s.waitBefore;
    }
    // The top gear is the last ratio.
    bike->currentGear = static_cast<int>(bike->bikeSetting.gears.size()) - 1;
    // Waiting out the one-second up-shift delay leaves the end of the ratio list as the reason the
    // shift is refused. The expected 5 also fixes the default list at six entries, index 0
    // included.
    RunSeconds(1.1f);
    bike->ShiftUp();
    EXPECT_EQ(bike->currentGear, 5);
}

TEST_F(Motorbike, AutomaticGearboxPullsAwayThenReversesFromAStop) {
    Ground();
    Bike();
    // Gives the bike time to settle on the ground before its resting gear is read.
    RunSeconds(1.0f);
    ASSERT_EQ(bike->currentGear, 0);
    EXPECT_FALSE(bike->NeutralGear) << "an automatic gearbox has no neutral";

    bike->accelFwd = 1;
    Frames(1);
    EXPECT_EQ(bike->currentGear, 1) << "forward from rest takes first at once";

    // Pulled back while (nearly) stopped in first: reverse, once the up-shift's second has passed.
    bike->accelFwd = 0;
    bike->accelBack = -1;
    // The up-shift to first happened in the single frame above, so 0.8 s is still inside its
    // one-second delay and first must hold. The next 0.5 s brings the total to 1.3 s, by which
    // time reverse must be in.
    RunSeconds(0.8f);
    EXPECT_EQ(bike->currentGear, 1);
    RunSeconds(0.5f);
    ASSERT_EQ(bike->currentGear, 0);
    RunSeconds(3.0f);
    EXPECT_TRUE(bike->Backward);
    EXPECT_GT(bike->accel, 0) << "the throttle's sign flips in reverse";
    // The dot product is the velocity along the bike's nose, so a value below -1 means real
    // backward travel and not just reverse being selected.
    EXPECT_LT(Dot(rb->velocity, bike->transform().forward()), -1.0f) << "and the bike backs away";
}

// The 5% loss comes first and the limit is applied to its result. 5700 becomes 5415, which is
// under 5500 and stays. 5800 becomes 5510, still over, so it drops to 5200, and 7000 becomes 6650
// and ends at 5200 too.
TEST_F(Motorbike, EngineSpeedNeverStaysAbove5500) {
    Bike();
    Hover(0);
    struct Case {
        float before, after;
    };
    // No throttle, wheels at rest: the engine only winds down, by 5% a step.
    for (Case c : {Case{5700, 5415}, Case{5800, 5200}, Case{7000, 5200}}) {
        bike->motorRPM = c.before;
        Frames(1);
        EXPECT_NEAR(bike->motorRPM, c.after, 2.0f) << c.before;
    }
}

TEST_F(Motorbike, DriveTorqueStopsAtTheSpeedLimitsAndBrakesThere) {
    struct Case {
        const char* name;
        int gear;
        float forwardLimit, backwardLimit;
        int torqueSign;  // of the rear wheel's motor torque
        float brake;
    };
    // At speed 10 with full throttle.
    const Case cases[] = {
        {"first, under the limit", 1, 220, 60, 1, 0},
        {"first, at the forward limit", 1, 10, 60, 0, 2000},
        {"reverse, under the limit", 0, 220, 60, -1, 0},
        {"reverse, at the backward limit", 0, 220, 10, 0, 2000},
        {"the other limit does not count", 0, 10, 60, -1, 0},
    };
    for (const Case& c : cases) {
        Bike([&](AIControl& b) {
            Manual(b, c.gear);
            b.bikeSetting.LimitForwardSpeed = c.forwardLimit;
            b.bikeSetting.LimitBackwardSpeed = c.backwardLimit;
            b.accelFwd = 1;
        });
        Hover(10);
        Frames(1);
        const float torque = Rear().motorTorque;
        // Subtracting the two comparisons gives -1, 0 or 1, so the check covers the direction of
        // the torque and leaves its size open.
        EXPECT_EQ((torque > 0) - (torque < 0), c.torqueSign) << c.name << ": " << torque;
        EXPECT_EQ(Rear().brakeTorque, c.brake) << c.name;
        engine.Destroy(&bike->object());
        Frames(1);
    }
}

TEST_F(Motorbike, SteeringNarrowsWithSpeed) {
    // Steering eases towards its target a little each frame, so both the current value and the
    // target start at 1. That puts the bike at full lock from the first frame and leaves speed as
    // the only thing that varies.
    Bike([](AIControl& b) { b.steer = b.steerAmount = 1; });
    struct Case {
        float speed, angle;
    };
    // The expected angles follow 900 / speed, held between 1 and 30 degrees: 60 gives 15 and 300
    // gives 3. At 2000 the quotient would be 0.45, so the lower bound of 1 applies, and at rest
    // the upper bound does.
    for (Case c : {Case{0, 30}, Case{30, 30}, Case{60, 15}, Case{300, 3}, Case{900, 1}, Case{2000, 1}}) {
        Hover(c.speed);
        Frames(1);
        EXPECT_NEAR(Front().steerAngle, c.angle, 1e-3f) << "speed " << c.speed;
        EXPECT_EQ(Rear().steerAngle, 0.0f);
    }
}

TEST_F(Motorbike, HandBrakeHoldsTheRearAloneUnderThrottleAndBothWheelsWhenBraking) {
    struct Case {
        const char* name;
        bool brake;
        float fwd, back;
        float front, rear;  // brake torques; -1: the front keeps what it had
    };
    const Case cases[] = {
        {"power slide", true, 1, 0, -1, 8000},
        {"hand brake alone", true, 0, 0, -1, 8000},
        {"hand brake with brake", true, 0, -1, 8000, 8000},
        {"brake", false, 0, -1, 8000, 8000},
        {"rolling free", false, 0, 0, 3000, 3000},
        {"throttle", false, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Bike([&](AIControl& b) {
            Manual(b, 2);
            b.brake = c.brake;
            b.accelFwd = c.fwd;
            b.accelBack = c.back;
        });
        Hover(20);
        Frames(1);
        // A marker value that no case expects from the controller. If 123 is still there after the
        // next frame, the front brake was left untouched, which is what -1 in the table stands
        // for.
        Front().brakeTorque = 123;
        Frames(1);
        EXPECT_EQ(Front().brakeTorque, c.front < 0 ? 123 : c.front) << c.name;
        EXPECT_EQ(Rear().brakeTorque, c.rear) << c.name;
        engine.Destroy(&bike->object());
        Frames(1);
    }

    // Held long enough, the power slide takes the rear's grip down to a third.
    Bike([](AIControl& b) {
        Manual(b, 2);
        b.brake = true;
        b.accelFwd = 1;
    });
    // 600 frames of 0.02 s are 12 s of sliding. The speed is set again before each frame so that
    // throttle and brake cannot carry the bike away from 20 while the grip falls.
    for (int i = 0; i < 600; ++i) {
        Hover(20);
        Frames(1);
    }
    EXPECT_NEAR(Rear().sidewaysFriction.stiffness, 1.0f / 3, 0.01f);
    EXPECT_NEAR(Rear().forwardFriction.stiffness, 1.0f / 3, 0.01f);
    EXPECT_EQ(Front().sidewaysFriction.stiffness, 1.0f) << "the front keeps its grip";
}

TEST_F(Motorbike, BoostDrainsRefillsAndWaitsAfterRunningDry) {
    Bike([](AIControl& b) {
        Manual(b, 2);
        b.accelFwd = 1;
        b.shift = true;
    });
    // Steps in whole 0.02 s frames and renews the speed before each one, so the bike stays above
    // the boost's minimum. Rounding keeps a quotient just under a whole number from losing a
    // frame: 1.8 s is 90 frames.
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) {
            Hover(54);  // 20 m/s: above the boost's speed of 50
            Frames(1);
        }
    };
    run(0.02f);  // the first step arms the boost
    run(1.0f);
    EXPECT_TRUE(bike->shifting);
    // Draining 20 a second takes 0.4 per frame, so 50 frames remove 20 from a reservoir of about
    // 99.8.
    EXPECT_NEAR(bike->powerShift, 79.8f, 0.5f) << "20 a second";
    EXPECT_EQ(bike->curTorque, bike->bikeSetting.shiftPower);
    EXPECT_GT(bike->Wheelie, 0.0f) << "boosting lifts the front";
    EXPECT_GT(bike->bikeParticles.shiftParticle1->rateOverTime, 10.0f);

    bike->shift = false;
    run(1.0f);
    EXPECT_FALSE(bike->shifting);
    EXPECT_NEAR(bike->powerShift, 89.8f, 0.5f) << "10 a second";
    EXPECT_EQ(bike->curTorque, bike->bikeSetting.bikePower);

    bike->shift = true;
    // From about 89.8 at 0.4 a frame, running dry takes roughly 225 frames. The cap of 400 ends
    // the loop if the flag never clears, and the assertion after it then reports that.
    for (int i = 0; i < 400 && bike->shifmotor; ++i)
        run(0.02f);
    ASSERT_FALSE(bike->shifmotor) << "drained to exactly 0";
    // One frame of refill is 10 × 0.02 = 0.2, so the bound allows for a single refill step after
    // the reservoir emptied.
    EXPECT_LE(bike->powerShift, 0.2f);
    // The boost input stays held throughout. 1.8 s of refill gives about 18, short of the 20
    // needed, and the further 0.5 s brings it to about 23, so boosting resumes without a new
    // press.
    run(1.8f);
    EXPECT_FALSE(bike->shifting) << "dry: no boost until the reservoir passes 20";
    EXPECT_LT(bike->powerShift, 20.0f);
    run(0.5f);
    EXPECT_TRUE(bike->shifting);
}

TEST_F(Motorbike, InputsClearWithoutActiveControlUnlessThePlayersAiVariantKeepsThem) {
    struct Case {
        bool playerBike, ai, active;
        bool kept;
    };
    // Inputs survive only when playerBike and Ai are both set, and activeControl makes no
    // difference in that pairing.
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, false},
        {false, true, false, false},  // only the player's motorbike knows Ai
        {true, true, false, true},    {true, true, true, true},
    };
    for (const Case& c : cases) {
        Bike([&](AIControl& b) {
            b.playerBike = c.playerBike;
            b.Ai = c.ai;
            b.activeControl = c.active;
        });
        // Zero speed here makes the later reading of 50 meaningful, since it cannot come from the
        // bike's actual motion.
        Hover(0);
        bike->accel = 0.5f;
        bike->steer = 0.25f;
        bike->brake = bike->shift = true;
        Frames(1);
        const bool kept = bike->steer == 0.25f && bike->brake && bike->shift;
        EXPECT_EQ(kept, c.kept) << c.playerBike << c.ai << c.active;
        if (c.playerBike && c.ai) {
            EXPECT_EQ(bike->speed, 50.0f) << "Ai rides at a constant 50";
        }
        engine.Destroy(&bike->object());
        Frames(1);
    }
}

TEST_F(Motorbike, OnScreenFieldsAndTheDriverRecordReachTheBikeInTouchMode) {
    Bike([](AIControl& b) { Manual(b, 1); });
    Hover(0);
    bike->SetInput({.throttle = 0, .brake = 0.5f, .steer = -1, .handBrake = true, .boost = true});
    Frames(1);
    EXPECT_EQ(bike->accel, -0.5f) << "the brake pedal is the backward throttle";
    // One frame moves the steering by 0.07 towards the target of -1, so it takes many frames to
    // reach full lock.
    EXPECT_NEAR(bike->steer, -0.07f, 1e-6f) << "steering eases towards its target";
    EXPECT_TRUE(bike->brake && bike->shift);
    // The fields left out take their defaults and not their earlier values, so this call also
    // releases the hand brake and the boost. The pedals are not summed either: 0.75 against 0.5
    // gives 0.75, not 0.25.
    bike->SetInput({.throttle = 0.75f, .brake = 0.5f});
    Frames(1);
    EXPECT_EQ(bike->accel, 0.75f) << "forward wins over backward";
    EXPECT_FALSE(bike->brake || bike->shift);
}

TEST_F(Motorbike, UpsideDownIsHeldAtRoll180NotRighted) {
    struct Case {
        float roll, held;
    };
    // Each roll goes to the nearer of upright and upside down: 150 and 200 are held at 180, while
    // 30 and 330 are held at 0.
    for (Case c : {Case{150, 180}, Case{200, 180}, Case{30, 0}, Case{330, 0}}) {
        Bike({}, {0, 50, 0});
        bike->transform().SetRotation(eng::Quat::Euler(0, 0, c.roll));
        Hover(0);
        Frames(2);
        float roll = bike->transform().eulerAngles().z;
        // Angles wrap at 360, so a roll of 359.9 held at 0 has to count as 0.1 off. The remainder
        // gives the shortest signed difference.
        EXPECT_NEAR(std::remainder(roll - c.held, 360.0f), 0.0f, 0.5f) << c.roll;
        EXPECT_EQ(bike->flipRotate, c.held) << c.roll;
        engine.Destroy(&bike->object());
        Frames(1);
    }
}

// The player's motorbike pitched up (or down) past its limit, as riding up a loose brick puts it, is turned
// back towards level; within the limit, and any other motorbike, it is left as it is.
TEST_F(Motorbike, ThePlayersBikeIsTurnedBackWhenItPitchesPastItsLimit) {
    struct Case {
        bool player;
        float pitch;  // degrees, nose up positive
        bool turnedBack;
    };
    for (Case c :
         {Case{true, 70, true}, Case{true, -70, true}, Case{true, 30, false}, Case{false, 70, false}}) {
        SCOPED_TRACE(std::to_string(c.pitch) + (c.player ? " the player's" : " another"));
        Bike([&](AIControl& b) { b.playerBike = c.player; }, {0, 50, 0});
        // A positive turn about x points the nose down, hence the minus sign. The check of the
        // forward vector's height below confirms the convention before the test relies on it.
        bike->transform().SetRotation(eng::Quat::Euler(-c.pitch, 0, 0));
        Hover(0);
        Frames(1);
        const eng::Vec3 f = bike->transform().forward();
        EXPECT_NEAR(std::asin(f.y) * eng::kRad2Deg, c.pitch, 3.0f) << "the rotation as meant";
        Frames(10);
        const float after = std::asin(bike->transform().forward().y) * eng::kRad2Deg;
        if (c.turnedBack) {
            // For a start of 70 the result after ten frames must lie between 30 and 65 degrees,
            // which shows a gradual correction. Absolute values let the same bounds serve the
            // nose-down case.
            EXPECT_LT(std::abs(after), std::abs(c.pitch) - 5);
            EXPECT_GT(std::abs(after), 30) << "turned back, not snapped level";
        } else {
            EXPECT_NEAR(after, c.pitch, 1.0f);
        }
        engine.Destroy(&bike->object());
        Frames(1);
    }
}

TEST_F(Motorbike, PlayersVariantPutsItsWheelsOnLayer11AndWakesSilently) {
    for (bool player : {false, true}) {
        // The log must be emptied before the bike is built. Otherwise the line written for the
        // ordinary bike in the first pass would still be found in the player's pass, which expects
        // none.
        capture->Clear();
        Bike([&](AIControl& b) { b.playerBike = player; });
        for (const WheelComponent& w : bike->wheels) {
            ASSERT_TRUE(w.collider);
            EXPECT_EQ(w.collider->object().layer(), player ? 11 : 0);
            EXPECT_EQ(w.collider->object().parent(), &bike->object());
            EXPECT_EQ(w.collider->transform().localPosition().x, 0.0f);
        }
        EXPECT_EQ(bike->wheels[0].collider->object().name, "WheelFrontWheelCollider");
        EXPECT_EQ(bike->wheels[0].maxSteer, 30.0f);
        EXPECT_TRUE(bike->wheels[1].drive);
        bool logged = false;
        for (auto& l : capture->Lines())
            logged = logged || l.text == "Calling Ai Script...";
        EXPECT_EQ(logged, !player);
        engine.Destroy(&bike->object());
        Frames(1);
    }
}

TEST_F(Motorbike, DustsOnDirtAtSpeedAndStopsInTheAir) {
    Ground("dirt");
    eng::Object* dust = nullptr;
    Bike([&](AIControl& b) {
        // The template is switched off and its emitter is not emitting, so the later checks can
        // pass only if the controller turns on both the copy and its emission.
        dust = b.object().CreateChild("Dust");
        dust->SetActive(false);
        dust->CreateChild("Emitter")->AddComponent<eng::ParticleSystem>()->emissionEnabled = false;
        b.bikeParticles.brakeParticlePrefab = dust;
        // The two grounds differ in colour but share their sounds, so the colour check is what
        // proves that the dirt entry was chosen and not the first one in the list.
        b.bikeSetting.hitGround = {{"street", false, "Skid", "Rolling", {0.5f, 0.5f, 0.5f, 1}},
                                   {"dirt", true, "Skid", "Rolling", {0.6f, 0.4f, 0.2f, 1}}};
    });
    RunSeconds(1.0f);
    bike->accelFwd = 1;
    RunSeconds(3.0f);
    // A precondition: without real speed, missing dust would say nothing about the ground lookup.
    ASSERT_GT(bike->speed, 5.0f);
    for (int j : {0, 1}) {
        eng::Object* made = bike->Particle[static_cast<std::size_t>(j)].get();
        ASSERT_NE(made, nullptr) << j;
        EXPECT_EQ(made->name, "WheelParticle");
        EXPECT_EQ(made->parent(), &bike->object());
        EXPECT_TRUE(made->activeSelf()) << "a copy of the switched-off template is switched on";
        auto* ps = made->GetComponentInChildren<eng::ParticleSystem>();
        EXPECT_TRUE(ps->emissionEnabled) << j;
        EXPECT_EQ(ps->startColor, (eng::Color{0.6f, 0.4f, 0.2f, 1}));
        EXPECT_EQ(made->GetComponent<eng::AudioSource>()->clip, "Rolling");
    }
    EXPECT_EQ(bike->Particle[2].get(), nullptr);

    // Lifted off the ground: the dust stops.
    Hover(20);
    Frames(2);
    // The particle object is kept and only its emission stops, which is why it can still be read
    // through here.
    EXPECT_FALSE(bike->Particle[1]->GetComponentInChildren<eng::ParticleSystem>()->emissionEnabled);
    EXPECT_FALSE(bike->grounded);
}

// Each tuning pushes a table index, a divisor or a range to an extreme, and the loop then checks
// that no NaN or infinity has reached the engine, steering, wheels or velocity.
TEST_F(Motorbike, OddTuningsKeepEveryValueFinite) {
    struct Case {
        const char* name;
        std::function<void(AIControl&)> tune;
    };
    const Case cases[] = {
        {"a gear beyond the list", [](AIControl& b) { Manual(b, 9); }},
        {"no steering limit", [](AIControl& b) { b.bikeSetting.maxSteerAngle = 0; }},
        {"zero-width rpm bands", [](AIControl& b) { b.efficiencyTableStep = 0; }},
        {"shift-up at idle", [](AIControl& b) { b.bikeSetting.shiftUpRPM = b.bikeSetting.idleRPM; }},
        {"a power slide aimed at no grip",
         [](AIControl& b) {
             // With the throttle set after tuning, the hand brake makes this a power slide, whose
             // grip target is now zero.
             b.bikeSetting.slipBrake = 0;
             b.brake = true;
         }},
    };
    for (const Case& c : cases) {
        Bike([&](AIControl& b) {
            c.tune(b);
            b.accelFwd = 1;
            b.steerAmount = 1;
        });
        Hover(0);
        Frames(20);
        // Boosting with the bike at rest: the wheelie must not blow up.
        bike->shifting = true;
        bike->speed = 0;
        // Update is called directly so that it sees the boost and zero speed exactly as set, with
        // no whole frame run in between.
        bike->Update();
        for (float v : {bike->motorRPM, bike->Pitch, bike->Wheelie, Front().steerAngle, Rear().motorTorque,
                        Rear().forwardFriction.stiffness, rb->velocity.Length()})
            EXPECT_TRUE(std::isfinite(v)) << c.name;
        engine.Destroy(&bike->object());
        Frames(1);
    }
}

}  // namespace
}  // namespace biketest
