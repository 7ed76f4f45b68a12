#pragma once

#include <string>
#include <utility>
#include <vector>

struct ImFont;

namespace desktop {

class Window;

// The typefaces pages are drawn in, baked at the sizes the pages use times the screen's scale,
// with the icon glyphs merged into each. Without the font packages ImGui's own font stands in.
class Fonts {
public:
    // Reference sizes the pages use; any other size is drawn from the next larger one.
    static constexpr float kSizes[] = {20, 24, 32, 40, 52, 64, 84};

    // The font to draw `pixels` tall text with: the smallest baked size at least that large.
    ImFont* Get(float pixels, bool bold) const;
    float scale() const { return scale_; }
    // Empty when the typefaces loaded; otherwise what is missing.
    const std::string& problem() const { return problem_; }

    // A folder of the typefaces' files to look in before Debian's font folders.
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    // Bakes the fonts for a screen scale into ImGui's atlas, replacing what it held. `density`
    // is the framebuffer's pixels per window pixel (2 on a Hi-DPI screen): glyphs are baked that
    // much finer, so text stays sharp where the window is drawn at twice its size.
    void Bake(float scale, float density = 1);
    float density() const { return density_; }

private:
    struct Baked {
        float pixels = 0;
        ImFont* regular = nullptr;
        ImFont* bold = nullptr;
    };
    std::vector<Baked> baked_;
    float scale_ = 0;
    float density_ = 1;
    std::string folder_;
    std::string problem_;
};

// The ImGui context with its SDL2 and OpenGL 3 back-ends, for one window.
class Gui {
public:
    // `fontFolder`: where the game keeps its typefaces, before Debian's font folders.
    explicit Gui(Window& window, std::string fontFolder = {});
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Rebakes the fonts first when the window's scale has changed.
    void BeginFrame(float uiScale);
    void EndFrame();  // renders into the current framebuffer
    // Whether a text field holds the keyboard.
    bool keyboardTaken() const;
    const Fonts& fonts() const { return fonts_; }

private:
    Window& window_;
    Fonts fonts_;
};

}  // namespace desktop
