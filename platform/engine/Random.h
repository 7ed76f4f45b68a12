#pragma once

#include <cstdint>

namespace engine {

// Seeded uniform random numbers (xoshiro128**), identical on every platform for one seed.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { SetSeed(seed); }
    void SetSeed(std::uint64_t seed);

    // An integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float in [min, max], both ends included.
    float Range(float min, float max);
    // A float in [0, 1].
    float value();

private:
    std::uint32_t Next();
    std::uint32_t s_[4];
};

}  // namespace engine
