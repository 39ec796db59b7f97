#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace eng {

struct ParticleBurst {
    float time = 0;  // seconds after the system starts (each loop)
    int count = 10;
};

// Particles emitted from a cone along the object's forward axis and drawn as camera-facing billboards.
// They are simulated every frame, also in headless runs, so the game can read the system's state.
// Each system has its own random sequence: particles never disturb the game's seeded random source.
class ParticleSystem : public Component {
  public:
    struct Particle {
        Vec3 position, velocity;
        float age = 0, lifetime = 1, size = 0.3f;
        Color color;
    };

    // Main module.
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;
    float startLifetime = 1;
    float startSpeed = 3;
    float startSize = 0.3f;
    Color startColor = Color::White();
    float gravityModifier = 0;
    int maxParticles = 300;
    float endSizeFactor = 1.5f;  // size at the end of life, relative to the start
    // Emission.
    bool emissionEnabled = true;
    float rateOverTime = 10;  // particles a second
    std::vector<ParticleBurst> bursts;
    // Shape: a cone.
    float shapeAngle = 25;  // degrees
    float shapeRadius = 0.1f;
    bool additive = false;  // glowing (boost flames) rather than dusty

    void Play();
    // Stops emitting; the live particles finish their lives.
    void Stop();
    void StopAndClear();
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emissionEnabled; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float playTime() const { return playTime_; }

    // Advances the simulation (called every frame with the scaled frame time; tests may call it).
    void Simulate(float dt);

    void OnEnable() override;
    void Update() override;

  private:
    float QualityFactor() const;
    float Next01();
    void EmitOne(float factor);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0;
    float emitAccumulator_ = 0;
    std::uint32_t rng_ = 0;
};

}  // namespace eng
