/*
 * Asks the page to open a link once desktop::IsWebAddress accepts it; true means asked, not
 * opened.
 */
#include "web/Links.h"

#include <emscripten.h>

#include "desktop/Browser.h"

namespace web {

namespace {

EM_JS(void, busgame_open_url, (const char* url), { Module.busgame.openUrl(UTF8ToString(url)); });

}  // namespace

bool OpenInNewTab(const std::string& url) {
    if (!desktop::IsWebAddress(url)) return false;
    busgame_open_url(url.c_str());
    return true;
}

}  // namespace web
