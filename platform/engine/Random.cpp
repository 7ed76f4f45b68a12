/*
 * Turns one seed into a repeatable sequence: SetSeed spreads it over four words, Next steps them,
 * and the range functions scale its output. Each draw moves the shared state, so the order of
 * calls decides the results.
 */
#include "engine/Random.h"

namespace engine {

namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::SetSeed(std::uint64_t seed) {
    std::uint64_t state = seed;
    // SplitMix advances state, so the two calls give different values and the four words are never
    // all zero, a state Next could not leave.
    const std::uint64_t a = SplitMix(state), b = SplitMix(state);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
}

void Random::SetState(const State& state) {
    for (std::size_t i = 0; i < state.size(); ++i) s_[i] = state[i];
}

std::uint32_t Random::Next() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    // An empty range returns without a draw, leaving the sequence where it was.
    if (maxExclusive <= min) return min;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Lemire's multiply-shift; the tiny bias is irrelevant for game spans.
    const std::uint64_t scaled = (static_cast<std::uint64_t>(Next()) * span) >> 32;
    // With a span of 10, a draw of 0x80000000 scales to 5.
    return static_cast<int>(min + static_cast<std::int64_t>(scaled));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace engine
