/*
 * Passes the game's requests and state to the page's Module.busgame functions, remembering the
 * last state said so that repeats stay in the game.
 */
#include "web/PageCalls.h"

#include <emscripten.h>

#include <utility>

#include "desktop/Browser.h"

namespace web {

namespace {

EM_JS(void, busgame_open_url, (const char* url), { Module.busgame.openUrl(UTF8ToString(url)); });
EM_JS(void, busgame_in_level, (bool inLevel), { Module.busgame.inLevel(inLevel); });
EM_JS(void, busgame_ad_on_screen, (bool onScreen), { Module.busgame.adOnScreen(onScreen); });

}  // namespace

bool OpenInNewTab(const std::string& url) {
    if (!desktop::IsWebAddress(url)) return false;
    busgame_open_url(url.c_str());
    return true;
}

void SayInLevel(bool inLevel) {
    // Starts as false, so a first false is not sent; true, true, false makes two calls.
    static bool said = false;
    if (std::exchange(said, inLevel) != inLevel) busgame_in_level(inLevel);
}

void SayAdOnScreen(bool onScreen) {
    static bool said = false;
    if (std::exchange(said, onScreen) != onScreen) busgame_ad_on_screen(onScreen);
}

}  // namespace web
