#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Ui.h"

// Small builders for the pages that scene builders lay out.
namespace game::content {

// The one palette every page is drawn in.
namespace palette {
inline constexpr engine::Color Go{0.20f, 0.74f, 0.33f, 1};        // play, next, watch
inline constexpr engine::Color Primary{0.18f, 0.50f, 0.92f, 1};   // home, no, garage
inline constexpr engine::Color Gold{1.00f, 0.72f, 0.12f, 1};      // coins, buy, rewards
inline constexpr engine::Color Warning{0.96f, 0.52f, 0.14f, 1};   // retry
inline constexpr engine::Color Danger{0.90f, 0.27f, 0.26f, 1};    // exit, fail
inline constexpr engine::Color Disabled{0.42f, 0.45f, 0.52f, 1};  // what cannot be had yet
inline constexpr engine::Color Panel{0.09f, 0.12f, 0.22f, 1};
inline constexpr engine::Color Card{0.16f, 0.22f, 0.40f, 1};
inline constexpr engine::Color Chip{0.04f, 0.06f, 0.12f, 0.66f};  // HUD read-outs over the road
inline constexpr engine::Color Backdrop{0.10f, 0.30f, 0.62f, 1};
inline constexpr engine::Color Text{1, 1, 1, 1};
inline constexpr engine::Color Muted{0.72f, 0.78f, 0.90f, 1};
inline constexpr engine::Color Link{0.55f, 0.78f, 1.00f, 1};   // a page that opens in the browser
inline constexpr engine::Color Shade{0.11f, 0.13f, 0.21f, 1};  // a locked card's cover
inline constexpr engine::Color Clear{0, 0, 0, 0};              // a button drawn as its label alone
}  // namespace palette

// The game's name, the title of the start-up, loading and main pages.
inline constexpr char kGameTitle[] = "Bus Stunt Driver";

// Type sizes, in reference pixels.
namespace type {
inline constexpr int Hero = 84;
inline constexpr int Title = 54;
inline constexpr int Heading = 40;
inline constexpr int Button = 32;
inline constexpr int Body = 24;
inline constexpr int Small = 20;
}  // namespace type

// Points of a parent's rectangle, (0, 0) its bottom left.
namespace at {
inline constexpr engine::Vector2 TopLeft{0, 1}, Top{0.5f, 1}, TopRight{1, 1};
inline constexpr engine::Vector2 Left{0, 0.5f}, Centre{0.5f, 0.5f}, Right{1, 0.5f};
inline constexpr engine::Vector2 BottomLeft{0, 0}, Bottom{0.5f, 0}, BottomRight{1, 0};
}  // namespace at

// Places an object's rectangle at a point of its parent's, the same point of its own there,
// `position` away (reference pixels, y up).
engine::Object& Place(engine::Object& object, engine::Vector2 anchor, engine::Vector2 position,
                      engine::Vector2 size);
engine::Object& Place(engine::Component& component, engine::Vector2 anchor,
                      engine::Vector2 position, engine::Vector2 size);
// The same, on a screen held upright, whose reference is 720 wide and 1280 tall; an object
// placed only by Place keeps that placement there.
engine::Object& PlacePortrait(engine::Object& object, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size);
engine::Object& PlacePortrait(engine::Component& component, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size);
// Makes an object fill its parent's rectangle, `inset` reference pixels in from each edge.
engine::Object& Fill(engine::Object& object, float inset = 0);

struct TextStyle {
    int size = type::Body;
    bool bold = false;
    engine::Color color = palette::Text;
    engine::TextAlign align = engine::TextAlign::Centre;
};
engine::Text& Style(engine::Text& text, const TextStyle& style);

// A button's face colour and its icon (a sprite name; empty for none). A square button shows
// its icon alone.
struct ButtonLook {
    engine::Color face = palette::Primary;
    std::string icon = {};
    int size = type::Button;
};
engine::Button& Look(engine::Button& button, const ButtonLook& look);

engine::Object& MakePage(engine::Engine& engine, const std::string& name, engine::Object* parent,
                         bool shown);
// A page that covers the whole screen with a layout of its own.
engine::Object& MakeScreenPage(engine::Engine& engine, const std::string& name,
                               engine::Object* parent, bool shown);
engine::Text& MakeText(engine::Engine& engine, engine::Object& parent, const std::string& name,
                       const std::string& text);
engine::Button& MakeButton(engine::Engine& engine, engine::Object& parent, const std::string& name,
                           const std::string& label, const std::string& handlerName,
                           std::function<void()> handler);
// A button whose handlers the caller adds.
engine::Button& MakePlainButton(engine::Engine& engine, engine::Object& parent,
                                const std::string& name, const std::string& label);
engine::Image& MakeImage(engine::Engine& engine, engine::Object& parent, const std::string& name,
                         const std::string& sprite, engine::Color color = palette::Text);
// A rounded panel of the given colour.
engine::Image& MakePanel(engine::Engine& engine, engine::Object& parent, const std::string& name,
                         engine::Color color = palette::Panel);

// A button handler that calls a component's method for as long as the component lives.
template <class C, class... Args>
std::function<void()> Call(C& component, void (C::*method)(Args...), Args... args) {
    engine::Ref<C> target = component;
    return [target, method, args...] {
        if (target) (target.get()->*method)(args...);
    };
}

}  // namespace game::content
