#pragma once

#include <string>
#include <string_view>

namespace desktop {

// Whether `url` is a web page's address (http or https): the only links the game opens, so that
// a setting can never start a program or open a file.
inline bool IsWebAddress(std::string_view url) {
    for (std::string_view scheme : {"https://", "http://"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
            for (char c : url)
                if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
            return true;
        }
    }
    return false;
}

// Opens a web address in the desktop's browser with `xdg-open`, run directly (no shell) and not
// waited for; false, with `error` saying why, when the address is not a web page's or the
// program could not be started.
bool OpenInBrowser(const std::string& url, std::string& error);

}  // namespace desktop
