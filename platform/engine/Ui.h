#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Engine;
class Object;

enum class TextAlign { Left, Centre, Right };

// A UI label. Shown while its object is active. A laid-out label sits in its rectangle, aligned
// across it and centred on its height, shrunk to fit its width when it is too long.
class Text : public Component {
public:
    std::string text;
    int fontSize = 24;  // reference pixels, scaled with the screen like layouts
    Color color;
    TextAlign align = TextAlign::Centre;
    bool bold = false;
};

// A UI image; fillAmount in [0, 1] is the filled share (health bars, countdown rings).
class Image : public Component {
public:
    float fillAmount = 1.0f;
    Color color;
    std::string sprite;  // name of the picture the page shows
};

// One way of placing a UI element's rectangle in its parent's; see RectLayout.
struct RectPlacement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;  // reference pixels
    Vector2 size;      // reference pixels
};

// Where a UI element lies on the screen: a rectangle anchored to its parent's rectangle (the
// screen's, for a page), measured in reference pixels that scale with the screen (UiScale), so
// that one layout fits every screen size and shape. Without one an element fills its parent.
//
// The anchors pick a point, or a span, of the parent as fractions, (0, 0) its bottom left and
// (1, 1) its top right; the element's size is that span plus `size`, and its pivot lies
// `position` away from the anchors' point at the pivot's fractions. A button in the bottom right
// corner: anchors and pivot (1, 0), position (-24, 24), size (160, 80). A full page: anchors
// (0, 0) and (1, 1), size (0, 0).
//
// On a screen taller than it is wide the reference screen stands upright too, and an element
// with a portrait placement takes it instead; the others keep theirs.
class RectLayout : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;    // reference pixels
    Vector2 size;        // reference pixels
    float rotation = 0;  // degrees clockwise about the pivot; turns the picture, not the rectangle
    std::optional<RectPlacement> portrait;

    // The placement in force on a screen of that shape.
    RectPlacement PlacementFor(bool portraitScreen) const {
        if (portraitScreen && portrait) return *portrait;
        return {anchorMin, anchorMax, pivot, position, size};
    }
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

// Marks a page that, while enabled, hears every key itself (a page waiting for the key to bind
// to an action): the window then hands it every key, and neither the pages' keyboard
// navigation nor a covering page's key filter takes any.
class ListensForKeys : public Component {};

// Whether the modal page on top listens for keys now.
bool TopPageListensForKeys(const Engine& engine);

}  // namespace engine
