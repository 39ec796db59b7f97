#pragma once
// AudioSource: plays a clip, named as in the Audio service ("MenuMusic", "EngineIdle"…).
//
//   auto* music = obj->AddComponent<eng::AudioSource>();
//   music->clip = "MenuMusic";  music->loop = true;  music->volume = 0.6f;
//   music->Play();               // from the start, also when already playing
//   if (!music->isPlaying()) ...
//
// Rules:
// - Playback time runs on the real frame time (the time scale does not pause sound) times the pitch; a
//   clip without loop stops by itself after its length. The state is the engine's own, so it is the same
//   with a device, without one, and in a replayed run.
// - playOnAwake plays each time the source is enabled; disabling the source or deactivating its object
//   stops it. Changing `clip` while playing stops the source (isPlaying turns false at once).
// - volume is clamped to 0 … 1 when heard; mute silences without stopping. Field changes reach the
//   device at the end of the frame. A pitch of 0 or below holds the sound where it is (no reverse play).
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {

class Audio;
class AudioClip;

class AudioSource : public Component {
  public:
    AudioSource() = default;
    // A copy keeps the settings, not the playback (an instantiated source starts stopped).
    AudioSource(const AudioSource& other);

    std::string clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool playOnAwake = true;
    bool mute = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_ && clip == playingClip_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(time_); }
    // The clip being played (null when stopped).
    const AudioClip* playingClip() const { return playing_ ? clip_.get() : nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Audio;
    std::shared_ptr<const AudioClip> clip_;
    std::string playingClip_;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
    int voice_ = -1;  // the device voice, owned by the Audio service
    bool warnedDisabled_ = false;
};

}  // namespace eng
