#pragma once
// A sound in memory: mono samples at a sample rate, 16-bit or float. Clips are shared and immutable;
// the Audio service uploads each to the device once, on first play.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
  public:
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;

    // Sample rates outside 8 kHz … 192 kHz are clamped into it; float samples are clamped to -1 … 1.
    static std::shared_ptr<AudioClip> FromPcm16(std::string name, std::vector<std::int16_t> samples,
                                                int sampleRate);
    static std::shared_ptr<AudioClip> FromFloat(std::string name, const std::vector<float>& samples,
                                                int sampleRate);
    // A clip whose length is known now and whose samples `make` gives when they are first read (on any
    // thread, once); they are cut or padded to sampleCount.
    static std::shared_ptr<AudioClip> Deferred(std::string name, int sampleRate, std::size_t sampleCount,
                                               std::function<std::vector<std::int16_t>()> make);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return 1; }
    std::size_t sampleCount() const { return count_; }
    float lengthSeconds() const { return static_cast<float>(count_) / static_cast<float>(sampleRate_); }
    // The samples as the device gets them (float clips are converted when made; deferred ones are made
    // now if nobody made them yet).
    const std::vector<std::int16_t>& pcm16() const;
    // Root mean square of the samples in 0 … 1 (a clip's loudness, for tests and mixing choices).
    float Rms() const;

  private:
    AudioClip() = default;
    std::string name_;
    int sampleRate_ = 22050;
    std::size_t count_ = 0;
    std::function<std::vector<std::int16_t>()> make_;
    mutable std::once_flag made_;
    mutable std::vector<std::int16_t> pcm_;
};

}  // namespace eng
