/*
 * The component side of playback: each call is handed to the engine's Audio service, which as a
 * friend keeps the playback fields here up to date. Play() creates the service when needed; the
 * other calls only look it up.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace eng {

// clip_, playing_, time_ and voice_ stay at their defaults, so two sources never hold the same
// device voice.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      volume(o.volume),
      pitch(o.pitch),
      playOnAwake(o.playOnAwake),
      mute(o.mute) {}

void AudioSource::Play() {
    if (!object().engine()) return;  // templates make no sound
    if (!isActiveAndEnabled()) {
        if (!warnedDisabled_)
            log().Warningf("AudioSource on '{}': cannot play while disabled", object().Path());
        warnedDisabled_ = true;
        return;
    }
    Audio::Install(engine()).Start(*this);
}

void AudioSource::Stop() {
    // With no engine or service there is nobody to reset the state, so it is done here.
    if (auto* audio = object().engine() ? engine().Get<Audio>() : nullptr)
        audio->Halt(*this);
    else
        playing_ = paused_ = false, time_ = 0;
}

void AudioSource::Pause() {
    if (auto* audio = object().engine() ? engine().Get<Audio>() : nullptr) audio->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (auto* audio = object().engine() ? engine().Get<Audio>() : nullptr) audio->SetPaused(*this, false);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace eng
