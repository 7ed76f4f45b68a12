#include "web/Store.h"

#include <emscripten.h>

namespace web {

EM_JS(void, busgame_save_store, (), { Module.busgame.saveStore(); });

void SaveStoreToBrowser() {
    busgame_save_store();
}

double BrowserSeconds() {
    return emscripten_get_now() / 1000.0;
}

}  // namespace web
