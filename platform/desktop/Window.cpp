/*
 * Opens an SDL window with an OpenGL context and closes both again. Open looks for a display
 * first, then brings up SDL video, the window and the context in that order, and returns null with
 * the reason in the error string as soon as a step fails. Once the Window object exists, its
 * destructor undoes whatever was reached, so the later failures need no cleanup of their own.
 */
#include "desktop/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "desktop/WindowIcon.h"

namespace desktop {

namespace {

// SDL falls back on drivers that draw nowhere when there is no display; only someone who asks
// for one by name (SDL_VIDEODRIVER) gets it.
bool DrawsNowhere(std::string_view driver) {
    return (driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, bool vsync,
                                     std::string& error) {
    const bool displayNamed =
        std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    if (!displayNamed) {
        error = "no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || DrawsNowhere(driver)) {
        // No Window exists yet whose destructor would do this, so the count that SDL_InitSubSystem
        // raised is given back by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = std::string("no display to open a window on (SDL found only its '") + driver +
                "' driver)";
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<Window> window(new Window);
    window->window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    SetWindowIcon(window->window_);
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    return window;
}

// The context goes before the window it was made for, and video goes last. Either handle may be
// null when Open gave up halfway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace desktop
