#pragma once

#include <cassert>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/ads/PageType.h"

namespace game {

// Base of the template pages. A page is its own object, shown or hidden as a whole, and reports
// itself to the ad manager when it opens, the way the game's own pages report themselves.
class TemplatePage : public engine::Component {
public:
    // Hides the page.
    void Close();

protected:
    void Show();
    void Hide();
    // RunActions(page, level 1, score 0) on the ad manager; without one the page opens silently.
    static void Report(PageType page);
    // Shows the page, then reports it.
    void OpenAs(PageType page);
};

// The page published in `instance`: the template scenes hold every page their buttons open.
template <class Page>
Page& Published(const engine::Ref<Page>& instance) {
    assert(instance && "a template page opens a page that its scene does not hold");
    return *instance;
}

}  // namespace game
