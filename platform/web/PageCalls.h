#pragma once

// What the game asks of its page beside the store: links opened and the page told where the
// game is.

#include <string>

namespace web {

// Opens a web address (http or https, see desktop::IsWebAddress) in a new tab of the browser;
// anything else is refused, and false returned.
bool OpenInNewTab(const std::string& url);

// Tells the page whether a level is being played (it asks an upright phone to turn sideways
// then); said only when it changes.
void SayInLevel(bool inLevel);

// Tells the page whether an ad covers the game (its own buttons over the game stand aside then);
// said only when it changes.
void SayAdOnScreen(bool onScreen);

}  // namespace web
