#pragma once

#include <string>

namespace web {

// Opens a web address (http or https, see desktop::IsWebAddress) in a new tab of the browser;
// anything else is refused, and false returned.
bool OpenInNewTab(const std::string& url);

}  // namespace web
