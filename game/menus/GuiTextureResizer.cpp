/*
 * Converts a design size to screen pixels with a separate factor per axis, so other screen
 * proportions stretch the image.
 */
#include "game/menus/GuiTextureResizer.h"

#include <cassert>

#include "engine/ScreenGui.h"

namespace game {

void GuiTextureResizer(engine::ScreenImage& image, float width, float height,
                       const DesignResolution& design, const engine::Screen& screen) {
    assert(design.width > 0 && design.height > 0 && "a design resolution has a positive size");
    // With a 1280 x 800 design, 406 x 20 becomes 609 x 27 on a 1920 x 1080 screen.
    image.pixelRect = {0, 0, width / design.width * static_cast<float>(screen.width),
                       height / design.height * static_cast<float>(screen.height)};
}

}  // namespace game
