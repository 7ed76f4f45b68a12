/*
 * Relays storage requests to the page's Module.busgame functions and turns the browser's
 * millisecond clock into seconds.
 */
#include "web/Store.h"

#include <emscripten.h>

#include <utility>

namespace web {

EM_JS(void, busgame_save_store, (), { Module.busgame.saveStore(); });

void SaveStoreToBrowser() {
    busgame_save_store();
}

EM_JS(void, busgame_keep_storage, (), { Module.busgame.keepStorage(); });

void KeepStoredProgress() {
    // Set by the first call, so later ones stop here.
    static bool asked = false;
    if (!std::exchange(asked, true)) busgame_keep_storage();
}

double BrowserSeconds() {
    return emscripten_get_now() / 1000.0;
}

}  // namespace web
