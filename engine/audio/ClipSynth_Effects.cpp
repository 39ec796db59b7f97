// Engine loops and sound effects.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/ClipSynth.h"

namespace eng {

namespace synth {

// Quiet input is raised as well as loud input lowered: with peak 0.8 and a largest value of 2, the
// factor is 0.4 and 1.5 becomes 0.6. All-zero input skips the division and stays silent.
std::vector<float> Normalized(std::vector<float> s, float peak) {
    float max = 0;
    for (float v : s)
        max = std::max(max, std::fabs(v));
    if (max > 0)
        for (float& v : s)
            v *= peak / max;
    return s;
}

// Note 69 is 440 Hz and twelve steps double the frequency, so 57 gives 220 Hz.
float MidiHz(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

}  // namespace synth

namespace {
using namespace synth;

float T(std::size_t i) {
    return static_cast<float>(i) / kRate;
}

// An engine: harmonics of the firing frequency (whole hertz, so one second loops cleanly) with a
// throb and exhaust noise that pulses with each firing.
std::vector<float> EngineLoop(float firingHz, int harmonics, float brightness, float noiseLevel,
                              unsigned seed) {
    Track out(1.0f, true);
    Noise noise(seed);
    // The cut-off follows the engine speed: 180 Hz at 30 firings a second, 540 Hz at 90.
    LowPass rumble(firingHz * 6);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = T(i);
        float v = 0;
        // A larger brightness weakens the upper harmonics: the second has weight 0.57 at 0.8 but
        // 0.44 at 1.2. The 0.7 * k offset keeps the harmonics from all starting at zero phase.
        for (int k = 1; k <= harmonics; ++k)
            v +=
                std::sin(2 * kPi * firingHz * k * t + 0.7f * k) / std::pow(static_cast<float>(k), brightness);
        // The fourth power narrows the pulse: 1 at the top of the sine, but only 0.06 at its
        // middle. The 0.3 added below keeps some exhaust noise between firings.
        float pulse = std::pow(0.5f + 0.5f * std::sin(2 * kPi * firingHz * t), 4.0f);
        float throb = 1.0f + 0.15f * std::sin(2 * kPi * 4 * t);
        v = v * throb + noiseLevel * rumble(noise.Next()) * (0.3f + pulse) * 4.0f;
        out.samples[i] = v;
    }
    return Normalized(std::move(out.samples), 0.8f);
}

std::vector<float> Skid() {
    Track out(1.0f, true);
    Noise noise(7);
    LowPass hi(2600), lo(700);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = T(i);
        float n = noise.Next();
        // The difference of two low-passes keeps roughly the band between their cut-offs, 700 to
        // 2600 Hz. Both must be fed the same noise sample.
        float band = hi(n) - lo(n);
        // The squeal wobbles around 880 Hz, five times a second: whole cycles, so the loop joins.
        phase += (880.0 + 25.0 * std::sin(2 * kPi * 5 * t)) / kRate;
        // Phase is summed step by step because the frequency moves; multiplying the current
        // frequency by t would bend the pitch wrongly. The second partial runs at twice the phase,
        // so it also completes whole cycles.
        float squeal = static_cast<float>(std::sin(2 * kPi * phase) + 0.3 * std::sin(4 * kPi * phase));
        out.samples[i] = 1.4f * band + 0.35f * squeal;
    }
    return Normalized(std::move(out.samples), 0.7f);
}

std::vector<float> Rolling() {
    Track out(1.0f, true);
    Noise noise(11), grit(12);
    LowPass rumble(260), body(900);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Next() is spread evenly over -1 to 1, so about one sample in 400 passes, some 55 a
        // second. The second draw gives the pebble its size and sign. A separate generator keeps
        // these extra draws from shifting the rumble's sequence.
        float crackle = grit.Next() > 0.995f ? grit.Next() : 0.0f;  // a pebble now and then
        out.samples[i] = 2.0f * rumble(noise.Next()) + body(crackle) * 3.0f;
    }
    return Normalized(std::move(out.samples), 0.6f);
}

std::vector<float> Nitro() {
    Track out(1.0f, true);
    Noise noise(21);
    LowPass air(5000), floor(1200), roar(90);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = T(i);
        float n = noise.Next();
        float hiss = air(n) - floor(n);
        float flutter = 0.8f + 0.2f * std::sin(2 * kPi * 8 * t);
        // The roar takes its own noise draw, apart from the hiss. The 60 Hz hum and the 8 Hz
        // flutter both complete whole cycles in the one-second loop.
        out.samples[i] =
            (hiss * 1.5f + roar(noise.Next()) * 6.0f + 0.2f * std::sin(2 * kPi * 60 * t)) * flutter;
    }
    return Normalized(std::move(out.samples), 0.7f);
}

std::vector<float> Crash() {
    Track out(0.9f, false);
    Noise noise(31);
    LowPass debris(2200);
    const float clanks[] = {430, 1170, 2210};
    double thump = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = T(i);
        float burst = debris(noise.Next()) * std::exp(-t / 0.18f) * 2.5f;
        // The thump starts at 70 Hz and sinks towards 40 Hz, hence the running phase.
        thump += (40.0 + 30.0 * std::exp(-t / 0.08f)) / kRate;
        float body = static_cast<float>(std::sin(2 * kPi * thump)) * std::exp(-t / 0.25f);
        float metal = 0;
        // Higher clanks are quieter but ring longer: weights 1, 1/2 and 1/3 with decay times of
        // 0.08, 0.18 and 0.28 seconds.
        for (int k = 0; k < 3; ++k)
            metal += std::sin(2 * kPi * clanks[k] * t) * std::exp(-t / (0.08f + 0.1f * k)) / (k + 1);
        out.samples[i] = burst + body + 0.4f * metal;
    }
    return Normalized(std::move(out.samples), 0.85f);
}

std::vector<float> GearChange() {
    Track out(0.22f, false);
    Noise noise(41);
    LowPass click(3000);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = T(i);
        float v = 0;
        for (float at : {0.0f, 0.09f}) {
            float u = t - at;
            // Before a click begins u is negative and the decay would grow instead: exp(15) for
            // the second click at t = 0.
            if (u < 0) continue;
            // Both clicks share one generator and one filter, so changing their order or number
            // changes the later samples too.
            v += click(noise.Next()) * std::exp(-u / 0.006f) * 3.0f;
            v += std::sin(2 * kPi * 160 * u) * std::exp(-u / 0.04f) * (at == 0 ? 1.0f : 0.6f);
        }
        out.samples[i] = v;
    }
    return Normalized(std::move(out.samples), 0.7f);
}

std::vector<float> StarPickup() {
    Track out(0.55f, false);
    const int notes[] = {88, 92, 95, 100};  // E6, G#6, B6, E7: a bright major arpeggio
    // The last note starts at 0.18 s and ends, release included, at 0.51 s, inside the 0.55 s
    // track; a track without loop drops whatever lies beyond its end.
    for (int k = 0; k < 4; ++k)
        Note(out, 0.06f * k, 0.3f, MidiHz(notes[k]), 1.0f, Timbre::Bell);
    return Normalized(std::move(out.samples), 0.75f);
}

std::vector<float> ButtonClick() {
    Track out(0.05f, false);
    Noise noise(51);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = T(i);
        out.samples[i] = std::sin(2 * kPi * 1500 * t) * std::exp(-t / 0.008f) +
                         noise.Next() * std::exp(-t / 0.0015f) * 0.5f;
    }
    return Normalized(std::move(out.samples), 0.6f);
}

struct Maker {
    const char* name;
    // Must match the length used inside make. Deferred clips take their sample count from here, so
    // too small a value cuts the sound's end and too large a one adds silence, which in a loop is
    // heard as a gap.
    float seconds;  // as its track is made
    std::function<std::vector<float>()> make;
};

const std::vector<Maker>& Makers() {
    // The order here is the order of BuiltInClipNames().
    static const std::vector<Maker> makers = {
        {"EngineIdle", 1.0f, [] { return EngineLoop(30, 6, 1.2f, 0.25f, 1); }},
        {"EngineLow", 1.0f, [] { return EngineLoop(55, 10, 1.0f, 0.3f, 2); }},
        {"EngineHigh", 1.0f, [] { return EngineLoop(90, 12, 0.8f, 0.35f, 3); }},
        {"Skid", 1.0f, Skid},
        {"Rolling", 1.0f, Rolling},
        {"Crash", 0.9f, Crash},
        {"Nitro", 1.0f, Nitro},
        {"GearChange", 0.22f, GearChange},
        {"StarPickup", 0.55f, StarPickup},
        {"ButtonClick", 0.05f, ButtonClick},
        {"MenuMusic", 8 * 0.6f, MenuMusic},
        {"LevelMusic", 8 * 0.5f, LevelMusic},
        {"Ambience", 4.0f, Ambience},
    };
    return makers;
}

}  // namespace

const std::vector<std::string>& BuiltInClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& m : Makers())
            n.emplace_back(m.name);
        return n;
    }();
    return names;
}

std::size_t BuiltInClipSampleCount(std::string_view name) {
    for (const auto& m : Makers())
        if (name == m.name) return Track(m.seconds, false).size();
    return 0;
}

std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name) {
    // Each call runs the maker again and returns a new clip; sharing one object per name is left
    // to BuiltInClip().
    for (const auto& m : Makers())
        if (name == m.name) return AudioClip::FromFloat(m.name, m.make(), kSynthSampleRate);
    return nullptr;
}

}  // namespace eng
