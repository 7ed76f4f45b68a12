#include "engine/Ui.h"

namespace engine {

bool Button::Click() {
    if (!clickable()) return false;
    // A handler may load a scene or change this list; run over a copy of the calls.
    const auto handlers = handlers_;
    for (const auto& h : handlers) h.call();
    return true;
}

}  // namespace engine
