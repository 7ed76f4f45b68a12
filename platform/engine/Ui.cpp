/*
 * Decides whether a button may be clicked and runs its handlers. Modal pages join a list on the
 * engine when enabled and leave it when disabled; its last entry is the top page, which gates
 * clicks and decides whether keys are listened for.
 */
#include "engine/Ui.h"

#include "engine/Engine.h"

namespace engine {

namespace {

bool InSubtreeOf(const Object& object, const Object& root) {
    for (const Object* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

}  // namespace

bool Button::clickable() const {
    if (!isActiveAndEnabled() || !interactable || engine().paused()) return false;
    const Object* top = TopModalPage(engine());
    // The walk up starts at the button's own object, so a button on the page object itself also
    // counts as inside.
    return !top || InSubtreeOf(gameObject(), *top);
}

bool Button::Click() {
    if (!clickable()) return false;
    // A handler may load a scene or change this list; run over a copy of the calls.
    const auto handlers = handlers_;
    for (const auto& h : handlers) h.call();
    engine().NoteClick(*this);
    return true;
}

void ModalPage::OnEnable() {
    std::vector<const Object*>& shown = engine().modalPages_;
    // Erasing first keeps the object listed once: enabling it again moves it to the top.
    std::erase(shown, &gameObject());
    shown.push_back(&gameObject());
}

void ModalPage::OnDisable() {
    std::erase(engine().modalPages_, &gameObject());
}

const Object* TopModalPage(const Engine& engine) {
    return engine.modalPages_.empty() ? nullptr : engine.modalPages_.back();
}

bool TopPageListensForKeys(const Engine& engine) {
    const Object* top = TopModalPage(engine);
    const auto* listener = top ? top->GetComponent<ListensForKeys>() : nullptr;
    return listener && listener->enabled();
}

}  // namespace engine
