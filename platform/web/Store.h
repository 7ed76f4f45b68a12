#pragma once

namespace web {

// Where the page keeps the store: a folder the page mounts on the browser's IndexedDB and
// fills from it before the game starts (page.js).
inline constexpr const char* kStorePath = "/store/prefs.db";

// Asks the page to copy the store folder to IndexedDB; the page says on screen when it cannot
// (a private window, a full quota) and the game plays on.
void SaveStoreToBrowser();

// Asks the browser to keep the page's storage when it runs short of room (it may clear the
// storage of a site that did not ask); the page asks once.
void KeepStoredProgress();

// The browser's clock, in seconds.
double BrowserSeconds();

}  // namespace web
