/*
 * Builds mono 16-bit clips and measures their loudness. A clip either gets its samples at once or
 * holds a maker function that runs on the first call of pcm16(). Both kinds fix their sample count
 * on creation, so asking for a length never triggers synthesis, and Rms() reads through pcm16() to
 * work on either kind.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, std::vector<std::int16_t> samples,
                                                int sampleRate) {
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    c->sampleRate_ = std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate);
    c->pcm_ = std::move(samples);
    // Counted from pcm_, since the parameter has been moved from by now.
    c->count_ = c->pcm_.size();
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int sampleRate, std::size_t sampleCount,
                                               std::function<std::vector<std::int16_t>()> make) {
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    c->sampleRate_ = std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate);
    c->count_ = sampleCount;
    c->make_ = std::move(make);
    return c;
}

const std::vector<std::int16_t>& AudioClip::pcm16() const {
    // make_ is never cleared after use, so threads can test it without a lock. If it throws, the
    // once flag stays unset and the next reader tries again.
    if (make_)
        std::call_once(made_, [this] {
            std::vector<std::int16_t> samples = make_();
            samples.resize(count_);
            pcm_ = std::move(samples);
        });
    return pcm_;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, const std::vector<float>& samples,
                                                int sampleRate) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A NaN would pass through clamp and has no defined rounding, so non-finite samples become
        // silence.
        float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    return FromPcm16(std::move(name), std::move(pcm), sampleRate);
}

float AudioClip::Rms() const {
    const auto& pcm = pcm16();
    if (pcm.empty()) return 0;
    double sum = 0;
    for (auto s : pcm)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(pcm.size())) / 32768.0);
}

}  // namespace eng
