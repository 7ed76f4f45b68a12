#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// Turns bottom-up rows (OpenGL's order) of RGBA pixels into top-down ones (PNG's order).
std::vector<std::uint8_t> FlipRows(const std::vector<std::uint8_t>& rgba, int width, int height);

// Writes the current frame's back buffer as a PNG; false, with the reason, when it cannot.
bool WriteScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace desktop
