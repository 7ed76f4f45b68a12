/*
 * Defines the table of OpenGL function pointers, null at first, and fills it in list order from
 * the current context, stopping at the first name SDL cannot find.
 */
#include "desktop/Gl.h"

#include <SDL.h>

namespace gl {

#define BUSGAME_GL_DEFINE(name) decltype(&::gl##name) name = nullptr;
BUSGAME_GL_ENTRY_POINTS(BUSGAME_GL_DEFINE)
#undef BUSGAME_GL_DEFINE

bool Load(std::string& missing) {
// Entries after a missing one are left as they were.
#define BUSGAME_GL_LOAD(name)                                                   \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                                \
        missing = "gl" #name;                                                   \
        return false;                                                           \
    }
    BUSGAME_GL_ENTRY_POINTS(BUSGAME_GL_LOAD)
#undef BUSGAME_GL_LOAD
    return true;
}

}  // namespace gl
