#pragma once
// The game's sounds, made in code: short, deterministic (the same samples on every run and machine), and
// loops that join without a click. Mono float at 22050 Hz.
//
//   EngineIdle, EngineLow, EngineHigh   engine loops (1 s); the motorbike sets their pitch and volume
//   Skid, Rolling, Nitro                loops (1 s): tyre squeal, gravel under the wheels, boost hiss
//   Crash, GearChange                   one-shots
//   StarPickup, ButtonClick             one-shots
//   MenuMusic, LevelMusic               music loops (4.8 s and 4 s) built from simple notes
//   Ambience                            outdoor loop (4 s): wind and a few birds
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

constexpr int kSynthSampleRate = 22050;

const std::vector<std::string>& BuiltInClipNames();
// The built-in clip of that name, made now; null for any other name.
std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name);
// How many samples that clip has, known without making it; 0 for any other name.
std::size_t BuiltInClipSampleCount(std::string_view name);

// The built-in clips of the process, one object each, shared by every engine: their length is known at
// once, their samples are made when first read, or ahead of time by a worker thread once
// PrefetchBuiltInClips was called (the audio service does when it opens a device). Null for other names.
std::shared_ptr<const AudioClip> BuiltInClip(std::string_view name);
void PrefetchBuiltInClips();

namespace synth {

// Small building blocks shared by the effect and the music makers.
constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(kSynthSampleRate);

// A fixed-seed noise source: the same sequence everywhere.
class Noise {
  public:
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

  private:
    unsigned state_;
};

// One-pole low-pass at a cut-off frequency.
class LowPass {
  public:
    explicit LowPass(float hz) : a_(1.0f - std::exp(-2.0f * kPi * hz / kRate)) {}
    float operator()(float x) { return y_ += a_ * (x - y_); }

  private:
    float a_;
    float y_ = 0;
};

// A buffer of samples; a looping buffer wraps what is written past its end to its start, so the tails
// of late notes ring on into the next pass.
struct Track {
    std::vector<float> samples;
    bool loop = false;
    Track(float seconds, bool looping)
        : samples(static_cast<std::size_t>(seconds * kRate + 0.5f), 0.0f), loop(looping) {}
    std::size_t size() const { return samples.size(); }
    void Add(long i, float v) {
        long n = static_cast<long>(samples.size());
        if (loop)
            samples[static_cast<std::size_t>(((i % n) + n) % n)] += v;
        else if (i >= 0 && i < n)
            samples[static_cast<std::size_t>(i)] += v;
    }
};

// Scales to a peak level.
std::vector<float> Normalized(std::vector<float> samples, float peak);
float MidiHz(int note);

// Notes: an envelope with a quick attack, an exponential decay and a short release at the end.
enum class Timbre { Pluck, Bell, Bass, Pad, Lead };
void Note(Track& track, float startSeconds, float seconds, float hz, float amplitude, Timbre timbre);
void Kick(Track& track, float startSeconds, float amplitude);
void Snare(Track& track, float startSeconds, float amplitude, Noise& noise);
void HiHat(Track& track, float startSeconds, float amplitude, Noise& noise);

std::vector<float> MenuMusic();
std::vector<float> LevelMusic();
std::vector<float> Ambience();

}  // namespace synth
}  // namespace eng
