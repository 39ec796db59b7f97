// The engine's three-layer sound: idle, low and high loops mixed and pitched by the engine speed.
#include "engine/math/Mathf.h"
#include "game/player/AIControl.h"

using namespace eng;

namespace {

void BlendVolume(AudioSource* s, float target, float t) {
    if (s) s->volume = Lerp(s->volume, target, t);
}

}  // namespace

void AIControl::UpdateEngineSound() {
    const BikeSetting& s = bikeSetting;
    const float band = s.shiftUpRPM - s.idleRPM;
    Pitch = Clamp((band != 0 ? (motorRPM - s.idleRPM) / band : 0.0f) + 1.2f, 1.0f, 10.0f);
    shiftTime = MoveTowards(shiftTime, 0, 0.1f);
    AudioSource* idle = bikeSounds.IdleEngine.get();
    AudioSource* low = bikeSounds.LowEngine.get();
    AudioSource* high = bikeSounds.HighEngine.get();
    if (Pitch == 1 || currentGear == 0) {
        BlendVolume(idle, 1, 0.1f);
        BlendVolume(low, 0.5f, 0.1f);
        BlendVolume(high, 0, 0.1f);
        return;
    }
    BlendVolume(idle, 1.8f - Pitch, 0.1f);
    // Pulling: the high loop; easing off or just after a shift: the low one.
    if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
        BlendVolume(low, 0, 0.2f);
        BlendVolume(high, 1, 0.2f);
    } else {
        BlendVolume(low, 1, 0.2f);
        BlendVolume(high, 0, 0.2f);
    }
    if (high) high->pitch = Pitch;
    if (low) low->pitch = Pitch;
    PitchDelay = Pitch;
}
