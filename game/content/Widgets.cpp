/*
 * Creates the pages, labels and buttons for the scene builders, each as a new object on layer 5,
 * and returns a reference that the caller can store or extend.
 */
#include "game/content/Widgets.h"

namespace game::content {

engine::Object& MakePage(engine::Engine& engine, const std::string& name, engine::Object* parent,
                         bool shown) {
    engine::Object& page = engine.CreateObject(name, parent);
    page.SetLayer(5);  // UI
    // The state is set before the caller adds anything, so a page that starts hidden is already
    // inactive when its components and children arrive.
    page.SetActive(shown);
    return page;
}

engine::Text& MakeText(engine::Engine& engine, engine::Object& parent, const std::string& name,
                       const std::string& text) {
    engine::Object& object = engine.CreateObject(name, &parent);
    object.SetLayer(5);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    return label;
}

engine::Button& MakeButton(engine::Engine& engine, engine::Object& parent, const std::string& name,
                           const std::string& label, const std::string& handlerName,
                           std::function<void()> handler) {
    engine::Object& object = engine.CreateObject(name, &parent);
    object.SetLayer(5);
    // The label sits on the same object as the button, so switching that object off hides both.
    object.AddComponent<engine::Text>().text = label;
    auto& button = object.AddComponent<engine::Button>();
    button.AddListener(handlerName, std::move(handler));
    return button;
}

}  // namespace game::content
