#pragma once

namespace engine {
class ScreenImage;
struct Screen;
}  // namespace engine

namespace game {

// The design resolution that screen-space layouts are drawn for, in pixels.
struct DesignResolution {
    float width = 1280;
    float height = 800;
};

// Scales a design size to the screen: the image's pixel rectangle becomes
// (0, 0, width / design width x screen width, height / design height x screen height).
void GuiTextureResizer(engine::ScreenImage& image, float width, float height,
                       const DesignResolution& design, const engine::Screen& screen);

}  // namespace game
