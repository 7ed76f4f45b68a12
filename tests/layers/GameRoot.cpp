// Compiled with the include path of the game's libraries, which reaches the game's headers and the
// platform's but no program of app/: the build stops here if a change lets game code include one.
#include "engine/Object.h"
#include "game/flow/Scenes.h"

#if __has_include("app/runner/Run.h")
#error "game code reaches app/ from the project's root"
#endif
#if __has_include("runner/Run.h")
#error "game code reaches app/ from the programs' root"
#endif
