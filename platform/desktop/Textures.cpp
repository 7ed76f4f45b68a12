/*
 * Builds an RGBA byte image whose four channels hold separate noise patterns, each a sum of
 * octaves that double in frequency and halve in strength. Every octave's grid spans the image
 * exactly once and wraps, so copies laid side by side join without a seam. Fixed seeds make the
 * result repeatable.
 */
#include "desktop/Textures.h"

#include <cmath>
#include <random>

namespace desktop {

namespace {

// Value noise on a grid of `cells` that wraps, summed over octaves.
class TiledNoise {
public:
    TiledNoise(int cells, unsigned seed)
        : cells_(cells), values_(static_cast<std::size_t>(cells * cells)) {
        std::minstd_rand random(seed);
        std::uniform_real_distribution<float> value(0, 1);
        for (float& v : values_) v = value(random);
    }
    float At(float x, float y) const {  // x, y in cells
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = Smooth(x - static_cast<float>(x0)),
                    fy = Smooth(y - static_cast<float>(y0));
        const float a = Value(x0, y0), b = Value(x0 + 1, y0), c = Value(x0, y0 + 1),
                    d = Value(x0 + 1, y0 + 1);
        // Blends along x on the lower and upper rows of the cell, then between the two rows along
        // y.
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
    }

private:
    // The slope is zero at 0 and 1, so neighbouring cells meet without a crease; 0.25 becomes
    // 0.15625.
    static float Smooth(float t) { return t * t * (3 - 2 * t); }
    float Value(int x, int y) const {
        // The remainder of a negative number is negative in C++, hence the second step: with 8
        // cells, -1 becomes 7, and 8 becomes 0.
        const int wx = ((x % cells_) + cells_) % cells_, wy = ((y % cells_) + cells_) % cells_;
        return values_[static_cast<std::size_t>(wy * cells_ + wx)];
    }
    int cells_;
    std::vector<float> values_;
};

}  // namespace

std::vector<std::uint8_t> NoiseTexture(int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4));
    // Cells across the image in the first octave, by channel; 8 with four octaves gives grids of
    // 8, 16, 32 and 64.
    const int cells[4] = {64, 8, 4, 16};
    const int octaves[4] = {2, 4, 4, 3};
    for (int channel = 0; channel < 4; ++channel) {
        std::vector<TiledNoise> layers;
        for (int o = 0; o < octaves[channel]; ++o)
            layers.emplace_back(cells[channel] << o, 17u * static_cast<unsigned>(channel + 1) +
                                                         101u * static_cast<unsigned>(o));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float sum = 0, weight = 0, amplitude = 1;
                for (int o = 0; o < octaves[channel]; ++o) {
                    // Cells per pixel: 8 cells over 256 pixels is 1/32, so pixel 256 would land on
                    // cell 8, which wraps to 0.
                    const float scale =
                        static_cast<float>(cells[channel] << o) / static_cast<float>(size);
                    sum += amplitude *
                           layers[static_cast<std::size_t>(o)].At(static_cast<float>(x) * scale,
                                                                  static_cast<float>(y) * scale);
                    weight += amplitude;
                    amplitude *= 0.5f;
                }
                // Dividing by the summed amplitudes, 1.875 for four octaves, brings the value back
                // to 0 to 1, so it fits a byte.
                rgba[static_cast<std::size_t>((y * size + x) * 4 + channel)] =
                    static_cast<std::uint8_t>(std::lround(255 * sum / weight));
            }
    }
    return rgba;
}

}  // namespace desktop
