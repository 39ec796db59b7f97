/*
 * Steps a 64-bit state and scrambles its old value into 32 bits, from which the ranges and floats
 * are derived.
 */
#include "engine/core/Random.h"

namespace eng {

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    Next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    Next();
}

std::uint32_t Random::Next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Reject the top sliver so every value is equally likely.
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    // With span 6, limit is 4294967292, so the top four values are redrawn.
    std::uint32_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // The 24 bits kept fit a float exactly.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace eng
