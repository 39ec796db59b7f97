/*
 * Moves a system's particles and adds new ones. Update passes the frame time to Simulate, which
 * moves the live particles, drops the dead ones and, while playing, emits what the bursts and the
 * rate call for. Play, Emit and Simulate all add particles through EmitOne, which enforces the
 * cap. Burst and rate counts are scaled by the quality factor, but a count passed to Emit is taken
 * as it is.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
}

void ParticleSystem::OnEnable() {
    // A system that is still playing when enabled again carries on, instead of restarting its
    // clock and bursts.
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Update() {
    Simulate(time().deltaTime());
}

void ParticleSystem::Play() {
    // The low bit keeps the seed from being zero, a state the generator could never leave. Playing
    // again continues the sequence.
    if (!rng_) rng_ = static_cast<std::uint32_t>(std::hash<std::string>{}(object().name)) | 1u;
    playing_ = true;
    playTime_ = 0;
    emitAccumulator_ = 0;
    for (const ParticleBurst& b : bursts)
        if (b.time <= 0) Emit(std::max(1, static_cast<int>(std::lround(b.count * QualityFactor()))));
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::StopAndClear() {
    playing_ = false;
    particles_.clear();
}

// Fewer particles at the lower quality levels; the settings the game reads stay as set.
float ParticleSystem::QualityFactor() const {
    Object& o = object();
    if (!o.engine()) return 1;
    // The renderer's profile, which a window's frames may have lightened below the level's own.
    if (auto* renderer = o.engine()->Get<Renderer>()) return renderer->quality().particleFactor;
    return o.engine()->hasApp() ? QualityProfile::ForLevel(o.engine()->app().qualityLevel()).particleFactor
                                : 1;
}

float ParticleSystem::Next01() {
    if (!rng_) rng_ = 0x9e3779b9u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and never rounds up to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne(QualityFactor());
}

void ParticleSystem::EmitOne(float factor) {
    // With maxParticles 300 and a factor of 0.25 the cap is 75. At the cap the new particle is
    // dropped and the old ones stay.
    int cap = std::max(1, static_cast<int>(maxParticles * factor));
    if (static_cast<int>(particles_.size()) >= cap) return;
    Transform& t = transform();
    Vec3 fwd = t.forward(), right = t.right(), up = t.up();
    // The clamp keeps the tangent finite, as it grows without limit towards 90 degrees.
    float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * kPi / 180.0f);
    // The square root spreads the points evenly over the disc; a plain random radius would crowd
    // them at the centre.
    float a = Next01() * 2 * kPi, r = std::sqrt(Next01());
    Vec3 offset = (right * std::cos(a) + up * std::sin(a)) * r;
    Particle p;
    p.position = t.position() + offset * shapeRadius;
    p.velocity = (fwd + offset * spread).Normalized() * startSpeed;
    p.lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * Next01()));
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    const Vec3 gravity{0, -9.81f * gravityModifier, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // The dead go before anything is emitted, so their places under the cap are free in this same
    // frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;

    float factor = QualityFactor();
    float before = playTime_;
    playTime_ += dt;
    // Bursts whose time passed in this frame, once per loop.
    if (!bursts.empty() && duration > 0) {
        // For a looping system with duration 5, a frame from 4.9 lasting 0.2 finds a burst at 0 to
        // be -4.9 away, wrapped to 0.1, so it fires. A burst exactly at the frame's start was
        // fired by the frame before.
        float loopBefore = std::fmod(before, duration), span = dt;
        if (!looping && before >= duration) span = 0;
        for (const ParticleBurst& b : bursts) {
            // A burst at 0 fired in Play(); later loops fire it as they wrap.
            float until = std::max(b.time, 0.0f) - loopBefore;
            if (until < 0) until += duration;
            if (until > 0 && until <= span)
                for (int i = 0, n = std::max(1, static_cast<int>(std::lround(b.count * factor))); i < n; ++i)
                    EmitOne(factor);
        }
    }
    if (emissionEnabled && rateOverTime > 0) {
        // The fraction carries over: rate 10 at factor 1 adds 0.16 in a 16 ms frame, so the
        // seventh frame emits one and keeps 0.12.
        emitAccumulator_ += rateOverTime * factor * dt;
        while (emitAccumulator_ >= 1) {
            emitAccumulator_ -= 1;
            EmitOne(factor);
        }
    }
    if (!looping && playTime_ >= duration) playing_ = false;
}

}  // namespace eng
