#pragma once

#include <cstdint>
#include <vector>

namespace desktop {

// A square RGBA texture that tiles, made at start-up rather than drawn by hand: each channel is
// smooth noise of its own scale (red fine grain, green patches, blue wide blotches, alpha medium),
// so that one texture serves grass, asphalt, concrete and clouds.
std::vector<std::uint8_t> NoiseTexture(int size);

}  // namespace desktop
