/*
 * Stores a set of layers in the bits of one int, with each single-layer operation going through
 * Bit, which holds the range check.
 */
#pragma once

#include <cassert>

namespace engine {

// A set of object layers (0 to 31), one bit each.
struct LayerMask {
    int value = ~0;  // every layer

    static constexpr LayerMask Everything() { return {~0}; }
    static constexpr LayerMask Nothing() { return {0}; }
    static constexpr LayerMask Only(int layer) { return {Bit(layer)}; }

    constexpr bool Contains(int layer) const { return (value & Bit(layer)) != 0; }
    constexpr void Add(int layer) { value |= Bit(layer); }
    constexpr void Remove(int layer) { value &= ~Bit(layer); }
    bool operator==(const LayerMask&) const = default;

private:
    static constexpr int Bit(int layer) {
        assert(layer >= 0 && layer < 32 && "a layer lies in 0..31");
        // Shifted as unsigned because layer 31 lands on the sign bit; the mask is then negative,
        // so Contains compares with != 0.
        return static_cast<int>(1u << static_cast<unsigned>(layer));
    }
};

}  // namespace engine
