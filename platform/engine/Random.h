#pragma once

#include <array>
#include <cstdint>

namespace engine {

// Seeded uniform random numbers (xoshiro128**), identical on every platform for one seed.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { SetSeed(seed); }
    void SetSeed(std::uint64_t seed);

    // The generator's whole state: a sequence restored from it goes on exactly where it was.
    using State = std::array<std::uint32_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void SetState(const State& state);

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
