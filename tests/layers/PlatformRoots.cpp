// Compiled once with the include path of each platform library (LAYER_ENGINE, LAYER_KIT, ...):
// it reaches the library's own headers and those of the libraries it links, and the build stops
// here if it reaches a layer above or beside it.
#include "engine/Object.h"

#if __has_include("game/flow/Scenes.h") || __has_include("flow/Scenes.h")
#error "a platform library reaches the game"
#endif
#if __has_include("runner/Run.h") || __has_include("app/runner/Run.h")
#error "a platform library reaches app/"
#endif
#if __has_include("platform/engine/Object.h")
#error "a platform library reaches the project's root"
#endif
#if __has_include("web/SyncedPrefs.h")
#error "a platform library other than the page reaches the page's front-end"
#endif

#if defined(LAYER_ENGINE)
#if __has_include("kit/Curve.h") || __has_include("adnet/Networks.h") || \
                                                  __has_include("desktop/Draw.h")
#error "the engine reaches a library above it"
#endif
#elif defined(LAYER_KIT)
#include "kit/Curve.h"
#if __has_include("adnet/Networks.h") || __has_include("desktop/Draw.h")
#error "the vehicle kit reaches a library it does not link"
#endif
#elif defined(LAYER_ADNET)
#include "adnet/Networks.h"
#if __has_include("kit/Curve.h") || __has_include("desktop/Draw.h")
#error "the ad networks reach a library they do not link"
#endif
#elif defined(LAYER_DESKTOP)
#include "adnet/Networks.h"
#include "desktop/Draw.h"
#include "kit/Curve.h"
#endif
