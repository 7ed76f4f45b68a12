// desktop::Window on a browser page: SDL's window is the page's canvas, with a WebGL 2 context
// (OpenGL ES 3.0); the page's style sheet sizes the canvas and SDL follows it, drawing at the
// pixel ratio the page gives it (page.js).
#include "desktop/Window.h"

#include <SDL.h>

namespace desktop {

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, bool vsync,
                                     std::string& error) {
    (void)vsync;  // the browser presents one frame per animation frame
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no canvas to draw on (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<Window> window(new Window);
    window->window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) {
        error = std::string("cannot use the page's canvas (") + SDL_GetError() + ")";
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = std::string("this browser has no WebGL 2 (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    return window;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

// The browser shows what was drawn once the frame's callback returns.
void Window::Swap() {}

}  // namespace desktop
