#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Engine;
class Object;

// A UI label. Shown while its object is active.
class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    Color color;
};

// A UI image; fillAmount in [0, 1] is the filled share (health bars, countdown rings).
class Image : public Component {
public:
    float fillAmount = 1.0f;
    Color color;
    std::string sprite;  // name of the picture the page shows
};

// A clickable UI button. Handlers carry a name so tools can list what a button does.
class Button : public Component {
public:
    struct Handler {
        std::string name;  // "Class.Method", as listed by `busgame buttons`
        std::function<void()> call;
    };

    bool interactable = true;

    void AddListener(std::string name, std::function<void()> call) {
        handlers_.push_back({std::move(name), std::move(call)});
    }
    void RemoveAllListeners() { handlers_.clear(); }
    const std::vector<Handler>& handlers() const { return handlers_; }

    // Clickable: on an active object, enabled, interactable, not covered by a modal page (inside
    // the one on top, or none is shown) and the application is not paused.
    bool clickable() const;
    // Runs every handler in the order added; returns false when the button is not clickable.
    // Every click, the runner's and the window's, comes through here.
    bool Click();

private:
    std::vector<Handler> handlers_;
};

// Marks a page object that covers what lies under it while it is active in the hierarchy, as a
// dialog does: only buttons inside the modal page on top can be clicked. The page shown last of
// those shown is on top.
class ModalPage : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

// The page object of the modal page on top; null while none is shown.
const Object* TopModalPage(const Engine& engine);

}  // namespace engine
