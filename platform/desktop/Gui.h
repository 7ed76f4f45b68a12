#pragma once

namespace desktop {

class Window;

// The ImGui context with its SDL2 and OpenGL 3 back-ends, for one window.
class Gui {
public:
    explicit Gui(Window& window);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    void BeginFrame();
    void EndFrame();  // renders into the current framebuffer
    // Whether a text field holds the keyboard.
    bool keyboardTaken() const;
};

}  // namespace desktop
