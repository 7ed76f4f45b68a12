#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace desktop {

// The SDL window with its OpenGL 3.3 core context, current on this thread.
class Window {
public:
    // Null, with the reason, when there is no display or no OpenGL.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, bool vsync,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }
    // The drawable size in pixels.
    void DrawableSize(int& width, int& height) const;
    void Swap();
    // Between the window and the whole screen (at the desktop's resolution).
    void ToggleFullscreen();
    bool fullscreen() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace desktop
