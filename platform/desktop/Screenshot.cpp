/*
 * Reads the back buffer through OpenGL, turns its rows over, makes it opaque and writes it with
 * stb_image_write; a GL context must be current and the frame not yet swapped.
 */
#include "desktop/Screenshot.h"

#include <stb_image_write.h>

#include "desktop/Gl.h"

#include <algorithm>

namespace desktop {

std::vector<std::uint8_t> FlipRows(const std::vector<std::uint8_t>& rgba, int width, int height) {
    std::vector<std::uint8_t> out(rgba.size());
    const auto row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(
            rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
            out.begin() +
                static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
    return out;
}

bool WriteScreenshot(const std::string& path, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the window has no pixels";
        return false;
    }
    // Widened before multiplying, so that a large window cannot overflow int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
    gl::ReadBuffer(GL_BACK);
    // Rows arrive without padding, as FlipRows expects with its width * 4 bytes per row.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<std::uint8_t> image = FlipRows(pixels, width, height);
    // Opaque, whatever alpha the framebuffer kept.
    for (std::size_t i = 3; i < image.size(); i += 4) image[i] = 255;
    // The last argument is the stride in bytes, not pixels; a zero result means failure.
    if (!stbi_write_png(path.c_str(), width, height, 4, image.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace desktop
