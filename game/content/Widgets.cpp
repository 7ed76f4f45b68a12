/*
 * Makes and lays out the objects that pages are built from. The Make functions create an object on
 * the UI layer, and those for text, buttons and images return the component, so that calls can be
 * nested: make, then Style or Look, then Place. Place, PlacePortrait and Fill share the object's
 * one RectLayout, adding it if it is missing, so they may come in any order, though Place and Fill
 * overwrite each other.
 */
#include "game/content/Widgets.h"

#include "engine/Layers.h"

namespace game::content {

engine::Object& Place(engine::Object& object, engine::Vector2 anchor, engine::Vector2 position,
                      engine::Vector2 size) {
    auto* layout = object.GetComponent<engine::RectLayout>();
    if (!layout) layout = &object.AddComponent<engine::RectLayout>();
    // One point serves as both anchors and the pivot, so the position is measured between matching
    // points. In a 1280 by 720 parent, TopRight with position {-20, -20} and size {100, 40} covers
    // x 1160 to 1260 and y 660 to 700.
    layout->anchorMin = layout->anchorMax = layout->pivot = anchor;
    layout->position = position;
    layout->size = size;
    return object;
}

// Returns the object and not the component, so styling has to come before placing in a nested
// call.
engine::Object& Place(engine::Component& component, engine::Vector2 anchor,
                      engine::Vector2 position, engine::Vector2 size) {
    return Place(component.gameObject(), anchor, position, size);
}

engine::Object& PlacePortrait(engine::Object& object, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size) {
    auto* layout = object.GetComponent<engine::RectLayout>();
    if (!layout) layout = &object.AddComponent<engine::RectLayout>();
    // Only the upright placement is written; the ordinary one stays as Place or Fill left it, or
    // at the layout's defaults.
    layout->portrait = engine::RectPlacement{anchor, anchor, anchor, position, size};
    return object;
}

engine::Object& PlacePortrait(engine::Component& component, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size) {
    return PlacePortrait(component.gameObject(), anchor, position, size);
}

engine::Object& Fill(engine::Object& object, float inset) {
    auto* layout = object.GetComponent<engine::RectLayout>();
    if (!layout) layout = &object.AddComponent<engine::RectLayout>();
    layout->anchorMin = {0, 0};
    layout->anchorMax = {1, 1};
    layout->pivot = {0.5f, 0.5f};
    layout->position = {};
    // With the anchors on opposite corners, the size is added to the parent's own. An inset of 10
    // gives -20 each way, so a 1280 by 720 parent yields 1260 by 700, and the centred pivot leaves
    // 10 on each side.
    layout->size = {-2 * inset, -2 * inset};
    return object;
}

// Overwrites all four properties, so a style that names only a size also resets weight, colour and
// alignment to the TextStyle defaults.
engine::Text& Style(engine::Text& text, const TextStyle& style) {
    text.fontSize = style.size;
    text.bold = style.bold;
    text.color = style.color;
    text.align = style.align;
    return text;
}

engine::Button& Look(engine::Button& button, const ButtonLook& look) {
    engine::Object& object = button.gameObject();
    auto* face = object.GetComponent<engine::Image>();
    if (!face) face = &object.AddComponent<engine::Image>();
    face->color = look.face;
    // An empty icon replaces an earlier one, so each call must name the icon it wants to keep.
    face->sprite = look.icon;
    if (auto* label = object.GetComponent<engine::Text>())
        Style(*label, {.size = look.size, .bold = true});
    return button;
}

engine::Object& MakePage(engine::Engine& engine, const std::string& name, engine::Object* parent,
                         bool shown) {
    engine::Object& page = engine.CreateObject(name, parent);
    page.SetLayer(engine::kUiLayer);
    // Only the page itself is switched here; children are made later and given their layer by
    // their own Make function.
    page.SetActive(shown);
    return page;
}

engine::Object& MakeScreenPage(engine::Engine& engine, const std::string& name,
                               engine::Object* parent, bool shown) {
    return Fill(MakePage(engine, name, parent, shown));
}

engine::Text& MakeText(engine::Engine& engine, engine::Object& parent, const std::string& name,
                       const std::string& text) {
    engine::Object& object = engine.CreateObject(name, &parent);
    object.SetLayer(engine::kUiLayer);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    return label;
}

engine::Button& MakePlainButton(engine::Engine& engine, engine::Object& parent,
                                const std::string& name, const std::string& label) {
    engine::Object& object = engine.CreateObject(name, &parent);
    object.SetLayer(engine::kUiLayer);
    // The label sits on the button's own object, which is where Look searches for it. No Image is
    // added here, so the button has no face until Look gives it one.
    object.AddComponent<engine::Text>().text = label;
    return object.AddComponent<engine::Button>();
}

engine::Button& MakeButton(engine::Engine& engine, engine::Object& parent, const std::string& name,
                           const std::string& label, const std::string& handlerName,
                           std::function<void()> handler) {
    engine::Button& button = MakePlainButton(engine, parent, name, label);
    button.AddListener(handlerName, std::move(handler));
    return button;
}

engine::Image& MakeImage(engine::Engine& engine, engine::Object& parent, const std::string& name,
                         const std::string& sprite, engine::Color color) {
    engine::Object& object = engine.CreateObject(name, &parent);
    object.SetLayer(engine::kUiLayer);
    auto& image = object.AddComponent<engine::Image>();
    image.sprite = sprite;
    image.color = color;
    return image;
}

engine::Image& MakePanel(engine::Engine& engine, engine::Object& parent, const std::string& name,
                         engine::Color color) {
    // The sprite name is fixed, so panels differ only in colour.
    return MakeImage(engine, parent, name, "panel", color);
}

}  // namespace game::content
