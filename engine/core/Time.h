#pragma once
#include <cstdint>

namespace eng {

// The engine's clocks. Scaled time stops at time scale 0; real time never does.
class Time {
  public:
    float timeScale = 1.0f;
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
    static constexpr int kMaxStepsPerFrame = 8;

    float time() const { return static_cast<float>(time_); }
    double timeExact() const { return time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeExact() const { return unscaledTime_; }
    // Inside a physics step, the step length.
    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // How far scaled time has gone past the last physics step, in steps (0 … 1).
    float stepFraction() const {
        double f = accumulator_ / kFixedDeltaTime;
        return static_cast<float>(f < 0 ? 0 : f > 1 ? 1 : f);
    }

  private:
    friend class Engine;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, levelLoadTime_ = 0, accumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace eng
