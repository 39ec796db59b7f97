#pragma once
#include <cstdint>

namespace eng {

// The one seeded random source of the game (PCG32), so that a seed replays a run exactly.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t Next();
    // min <= r < maxExclusive; min when the range is empty.
    int Range(int min, int maxExclusive);
    // min <= r <= max.
    float Range(float min, float max);
    // 0 <= r <= 1.
    float Value();

  private:
    std::uint64_t state_ = 0, inc_ = 0;
};

}  // namespace eng
