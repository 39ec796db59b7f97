// Music loops and the ambience, written as notes on a grid of beats.
#include <algorithm>
#include <cmath>

#include "engine/audio/ClipSynth.h"

namespace eng::synth {

namespace {

// phase counts cycles, not radians, while t is the note's age in seconds and only fades the
// overtones. The bell's 2.76 and 5.4 are not whole multiples of the base, which gives it a
// metallic ring.
float Partial(Timbre timbre, float phase, float t) {
    auto s = [&](float k) { return std::sin(2 * kPi * phase * k); };
    switch (timbre) {
        case Timbre::Pluck:
            return s(1) + 0.5f * s(2) * std::exp(-t / 0.1f) + 0.25f * s(3) * std::exp(-t / 0.05f);
        case Timbre::Bell:
            return s(1) + 0.4f * s(2.76f) * std::exp(-t / 0.08f) + 0.2f * s(5.4f) * std::exp(-t / 0.04f);
        case Timbre::Bass:
            return s(1) + 0.35f * s(2) + 0.1f * s(3);
        case Timbre::Pad:
            return s(1) + 0.3f * s(2) + 0.15f * s(3) + 0.08f * s(4);
        case Timbre::Lead:
            return s(1) + 0.33f * s(3) + 0.2f * s(5);
    }
    return 0;
}

// Seconds until a note has fallen to about 37 percent. A pad at 4 seconds therefore still has 74
// percent of its level after 1.2 seconds.
float Decay(Timbre timbre) {
    switch (timbre) {
        case Timbre::Pluck:
            return 0.35f;
        case Timbre::Bell:
            return 0.2f;
        case Timbre::Bass:
            return 0.6f;
        case Timbre::Pad:
            return 4.0f;
        case Timbre::Lead:
            return 0.5f;
    }
    return 1;
}

}  // namespace

void Note(Track& track, float start, float seconds, float hz, float amplitude, Timbre timbre) {
    const float attack = timbre == Timbre::Pad ? 0.15f : 0.004f;
    const float release = 0.03f;
    const long first = std::lround(start * kRate);
    // The release comes on top of the given length, so a note occupies 0.03 s more than asked for.
    const long count = std::lround((seconds + release) * kRate);
    for (long i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::min(1.0f, t / attack) * std::exp(-t / Decay(timbre));
        // Fades the remaining level to zero in a straight line, half of it gone after 0.015 s.
        // Without this a slowly decaying pad would stop with a click.
        if (t > seconds) env *= std::max(0.0f, 1.0f - (t - seconds) / release);
        // The pitch is constant, so hz * t is enough as phase. Add() wraps in a looping track: a
        // menu pad from 3.6 s to 4.83 s puts its last 0.03 s at the start of the 4.8 s loop.
        track.Add(first + i, amplitude * env * Partial(timbre, hz * t, t));
    }
}

void Kick(Track& track, float start, float amplitude) {
    const long first = std::lround(start * kRate);
    double phase = 0;
    for (long i = 0; i < static_cast<long>(0.25f * kRate); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The pitch drops from 125 Hz towards 45 Hz, so the phase is accumulated rather than
        // computed from t.
        phase += (45.0 + 80.0 * std::exp(-t / 0.03f)) / kRate;
        track.Add(first + i,
                  amplitude * static_cast<float>(std::sin(2 * kPi * phase)) * std::exp(-t / 0.09f));
    }
}

void Snare(Track& track, float start, float amplitude, Noise& noise) {
    const long first = std::lround(start * kRate);
    // The filter starts fresh on every hit, but the noise runs on from the caller's generator, so
    // successive hits differ.
    LowPass body(4000);
    for (long i = 0; i < static_cast<long>(0.18f * kRate); ++i) {
        float t = static_cast<float>(i) / kRate;
        float v = body(noise.Next()) * std::exp(-t / 0.05f) +
                  0.5f * std::sin(2 * kPi * 185 * t) * std::exp(-t / 0.03f);
        track.Add(first + i, amplitude * v);
    }
}

void HiHat(Track& track, float start, float amplitude, Noise& noise) {
    const long first = std::lround(start * kRate);
    LowPass low(6000);
    for (long i = 0; i < static_cast<long>(0.05f * kRate); ++i) {
        float t = static_cast<float>(i) / kRate;
        float n = noise.Next();
        // Taking the low-passed part away from the same sample leaves the high end.
        track.Add(first + i, amplitude * (n - low(n)) * std::exp(-t / 0.012f));
    }
}

std::vector<float> MenuMusic() {
    // 100 beats a minute, eight beats: C, A minor, F, G, two beats each; a plucked arpeggio in eighths
    // over a bass on every beat and a soft pad.
    const float beat = 0.6f;
    Track out(8 * beat, true);
    const int roots[] = {48, 45, 41, 43};  // C3, A2, F2, G2
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int arpeggio[] = {0, 1, 2, 1};
    const int melody[8] = {76, 74, 72, 74, 76, 76, 79, 74};  // E5 D5 C5 D5 E5 E5 G5 D5, one a beat
    for (int bar = 0; bar < 4; ++bar) {
        // Each chord lasts two beats, 1.2 s, so the fourth starts at 3.6 s.
        float at = bar * 2 * beat;
        for (int b = 0; b < 2; ++b)
            Note(out, at + b * beat, beat * 0.9f, MidiHz(roots[bar]), 0.5f, Timbre::Bass);
        for (int e = 0; e < 4; ++e) {
            // The third eighth jumps an octave: over C the arpeggio is 60, 64, 79, 64.
            const int note = chords[bar][arpeggio[e]] + (e == 2 ? 12 : 0);
            Note(out, at + e * beat / 2, beat / 2, MidiHz(note), 0.28f, Timbre::Pluck);
        }
        // Three pad notes sound together for the whole chord, hence the low level of each.
        for (int k = 0; k < 3; ++k)
            Note(out, at, 2 * beat, MidiHz(chords[bar][k]), 0.07f, Timbre::Pad);
    }
    for (int b = 0; b < 8; ++b)
        Note(out, b * beat, beat * 0.8f, MidiHz(melody[b]), 0.22f, Timbre::Lead);
    return Normalized(std::move(out.samples), 0.7f);
}

std::vector<float> LevelMusic() {
    // 120 beats a minute, eight beats in A minor: A, F, C, G; kick on the beat, snare on two and four,
    // hats on the off-beats, a driving bass in eighths and a lead stab.
    const float beat = 0.5f;
    Track out(8 * beat, true);
    // Snare and hats draw from this one generator, so reordering, adding or removing hits changes
    // the noise of those that follow.
    Noise noise(61);
    const int roots[] = {45, 41, 48, 43};   // A2, F2, C3, G2
    const int stabs[4] = {69, 65, 72, 71};  // A4 F4 C5 B4
    for (int b = 0; b < 8; ++b) {
        float at = b * beat;
        Kick(out, at, 0.9f);
        if (b % 2 == 1) Snare(out, at, 0.45f, noise);
        HiHat(out, at + beat / 2, 0.3f, noise);
        // Integer division holds each root for two beats. The bass alternates it with its octave:
        // 45, 57, 45, 57 in the first pair.
        int root = roots[b / 2];
        for (int e = 0; e < 2; ++e)
            Note(out, at + e * beat / 2, beat / 2 * 0.85f, MidiHz(root + (e == 1 ? 12 : 0)), 0.4f,
                 Timbre::Bass);
        // A stab comes on the off-beat of every other beat, 0.25 s after it, together with the
        // hat.
        if (b % 2 == 0) Note(out, at + beat * 0.5f, beat * 0.4f, MidiHz(stabs[b / 2]), 0.2f, Timbre::Lead);
    }
    return Normalized(std::move(out.samples), 0.7f);
}

std::vector<float> Ambience() {
    // Wind that swells once per loop, and three birds.
    Track out(4.0f, true);
    Noise noise(71);
    LowPass wind(350), gust(900);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // A quarter hertz over four seconds is exactly one cycle, so the level, moving between 0.2
        // and 1, meets itself where the loop joins.
        float swell = 0.6f + 0.4f * std::sin(2 * kPi * 0.25f * t);
        float n = noise.Next();
        float low = wind(n), mid = gust(n);
        out.samples[i] = (low * 3.0f + (mid - low) * 0.5f) * swell;
    }
    // Five chirps in three groups. Each lasts 0.08 s, so even the closest pair, 3.1 and 3.2, does
    // not overlap.
    for (float at : {0.7f, 0.82f, 2.3f, 3.1f, 3.2f}) {
        const long first = std::lround(at * kRate);
        double phase = 0;
        for (long i = 0; i < static_cast<long>(0.08f * kRate); ++i) {
            float t = static_cast<float>(i) / kRate;
            // The chirp rises from 3000 to 4200 Hz over its length.
            phase += (3000.0 + 1200.0 * t / 0.08) / kRate;
            // Half a sine: zero at both ends, so a chirp needs no separate attack or release.
            float env = std::sin(kPi * t / 0.08f);
            out.Add(first + i, 0.25f * env * static_cast<float>(std::sin(2 * kPi * phase)));
        }
    }
    return Normalized(std::move(out.samples), 0.5f);
}

}  // namespace eng::synth
