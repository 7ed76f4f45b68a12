#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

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

    // Clickable: on an active object, enabled and interactable.
    bool clickable() const { return isActiveAndEnabled() && interactable; }
    // Runs every handler in the order added; returns false when the button is not clickable.
    bool Click();

private:
    std::vector<Handler> handlers_;
};

}  // namespace engine
