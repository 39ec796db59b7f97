// The gearbox and the engine's speed.
#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "game/player/AIControl.h"

using namespace eng;

// A template may list fewer gears than the controller reaches for: the nearest one is used.
float AIControl::GearRatio() const {
    const auto& g = bikeSetting.gears;
    // A ratio of 0 gives no motor torque and lets motorRPM decay towards 0.
    if (g.empty()) return 0;
    return g[static_cast<std::size_t>(std::clamp(currentGear, 0, static_cast<int>(g.size()) - 1))];
}

void AIControl::ShiftUp() {
    const float now = time().timeSinceLevelLoad();
    // shiftDelay is one lock for both directions: a shift up blocks the next shift for a second, a
    // shift down for only 0.1.
    if (now < shiftDelay || currentGear >= static_cast<int>(bikeSetting.gears.size()) - 1) return;
    if (AudioSource* s = bikeSounds.switchGear.get()) s->Play();
    if (bikeSetting.automaticGear || currentGear != 0) {
        ++currentGear;
    } else if (NeutralGear) {
        // Manual: reverse, then neutral, then first.
        NeutralGear = false;
        currentGear = 1;
    } else {
        NeutralGear = true;
    }
    // UpdateEngineSound takes 0.1 off this at each call and keeps the low loop until it is 0, so
    // about ten calls here and twenty after a shift down.
    shiftTime = 1;
    shiftDelay = now + 1.0f;
}

void AIControl::ShiftDown() {
    const float now = time().timeSinceLevelLoad();
    if (now < shiftDelay || (currentGear <= 0 && !NeutralGear)) return;
    if (AudioSource* s = bikeSounds.switchGear.get()) s->Play();
    if (bikeSetting.automaticGear) {
        // Neutral has no meaning here; never below reverse.
        currentGear = std::max(0, currentGear - 1);
    } else if (currentGear == 0) {
        NeutralGear = false;
    } else if (currentGear > 1) {
        --currentGear;
    } else if (!NeutralGear) {
        currentGear = 0;
        NeutralGear = true;
    }
    shiftTime = 2;
    shiftDelay = now + 0.1f;
}

void AIControl::AutomaticGearbox() {
    const BikeSetting& s = bikeSetting;
    // The speed tests sit inside the branches, so throttle in reverse at speed 5 or more waits and
    // cannot fall through to the upshift below.
    if (currentGear == 0 && accel > 0) {
        if (speed < 5) ShiftUp();
    } else if (currentGear == 1 && accel < 0) {
        if (speed < 1) ShiftDown();
    } else if (motorRPM > s.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
        ShiftUp();
    } else if (motorRPM < s.shiftDownRPM && currentGear >= 2) {
        ShiftDown();
    }
}

// Stopped in reverse, the throttle drives backwards.
void AIControl::UpdateReverse() {
    if (speed < 1) Backward = true;
    if (currentGear == 0) {
        // With a reverse ratio of -10 the limit is speed 100. The sign flips in place, so a second
        // call without fresh input would undo it.
        if (Backward && !bikeSetting.gears.empty() && speed < bikeSetting.gears[0] * -10) accel = -accel;
    } else {
        Backward = false;
    }
}

void AIControl::UpdateEngineSpeed(float feedbackSum, int feedbackCount) {
    float average = feedbackSum;
    // A count of 0 or 1 needs no division, which also avoids dividing by zero.
    if (feedbackCount >= 2) average /= static_cast<float>(feedbackCount);
    // Moves 5% of the way each call: from 2000, a wheel at 400 rpm in a gear of 9 asks for 3600
    // and gives 2080. The absolute value absorbs reverse's negative ratio.
    motorRPM = motorRPM * 0.95f + std::abs(average * GearRatio()) * 0.05f;
    // Dropping below the cap makes the engine bounce between the two values at full revs.
    if (motorRPM > 5500) motorRPM = 5200;
}
