/*
 * Turns a level number into a world, and a world into the light, sky, haze, ground and scenery of
 * an engine Environment. ThemeOfLevel picks the theme, ThemeName gives its title, and AddTheme
 * adds the component and has Describe fill it in. The garage hall and the menu stage belong to no
 * level, so each fills an Environment of its own. A field that is not set keeps the component's
 * default.
 */
#include "game/content/Themes.h"

#include <algorithm>

#include "engine/Environment.h"
#include "engine/Object.h"

namespace game::content {

namespace {

using engine::Ground;
using engine::Scenery;

// Colours are linear.
void Describe(engine::Environment& e, Theme theme) {
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // theme left without a description. Each case returns by itself and sets only what it needs:
    // City leaves the clouds alone, and lamps are set only for Harbour and Night.
    switch (theme) {
        case Theme::City:
            // A bright morning over the towers, the streets far below the decks.
            e.sunDirection = {-0.45f, 0.7f, 0.55f};
            // Colour channels may go above 1, since the sun's strength is carried in its colour:
            // here the red is 1.6, against 0.3 for the moonlight of Night.
            e.sunColour = {1.6f, 1.48f, 1.28f};
            e.skyZenith = {0.08f, 0.22f, 0.6f};
            e.skyHorizon = {0.6f, 0.72f, 0.86f};
            e.skyAmbient = {0.27f, 0.33f, 0.45f};
            e.groundAmbient = {0.12f, 0.12f, 0.11f};
            e.fogDensity = 0.0008f;
            e.ground = Ground::Paved;
            e.scenery = Scenery::City;
            return;
        case Theme::Canyon:
            // Hot afternoon light in a red desert, the haze warm and thin.
            e.sunDirection = {0.6f, 0.55f, 0.35f};
            e.sunColour = {1.8f, 1.42f, 1.0f};
            e.skyZenith = {0.12f, 0.28f, 0.62f};
            e.skyHorizon = {0.86f, 0.68f, 0.5f};
            e.skyAmbient = {0.3f, 0.29f, 0.3f};
            e.groundAmbient = {0.26f, 0.15f, 0.08f};
            e.fogDensity = 0.0005f;
            e.clouds = 0.25f;
            e.ground = Ground::Sand;
            e.scenery = Scenery::Canyon;
            return;
        case Theme::Mountains:
            // Crisp cold light on snowfields under a deep blue sky.
            e.sunDirection = {-0.3f, 0.6f, 0.7f};
            e.sunColour = {1.5f, 1.5f, 1.55f};
            e.skyZenith = {0.04f, 0.14f, 0.5f};
            e.skyHorizon = {0.66f, 0.76f, 0.9f};
            e.skyAmbient = {0.3f, 0.36f, 0.5f};
            e.groundAmbient = {0.3f, 0.32f, 0.36f};
            e.fogDensity = 0.0006f;
            e.clouds = 0.6f;
            e.ground = Ground::Snow;
            e.scenery = Scenery::Mountains;
            return;
        case Theme::Harbour:
            // Dusk over the docks: a low orange sun, the water dark, the lamps coming on.
            e.sunDirection = {0.75f, 0.16f, 0.65f};
            // The height of 0.16 against a level distance of about 0.99 puts the sun some nine
            // degrees above the horizon.
            e.sunColour = {1.7f, 0.78f, 0.36f};
            e.skyZenith = {0.1f, 0.09f, 0.28f};
            e.skyHorizon = {0.95f, 0.46f, 0.26f};
            e.skyAmbient = {0.2f, 0.16f, 0.26f};
            e.groundAmbient = {0.1f, 0.06f, 0.05f};
            e.fogDensity = 0.0009f;
            e.clouds = 0.7f;
            e.ground = Ground::Water;
            e.scenery = Scenery::Harbour;
            e.lamps = 0.6f;
            return;
        case Theme::Night:
            // The city by night: moonlight, lit windows, lamps and light strips along the decks.
            e.sunDirection = {0.35f, 0.55f, -0.75f};
            e.sunColour = {0.3f, 0.36f, 0.55f};
            e.skyZenith = {0.004f, 0.007f, 0.025f};
            e.skyHorizon = {0.05f, 0.06f, 0.12f};
            e.skyAmbient = {0.07f, 0.08f, 0.14f};
            e.groundAmbient = {0.04f, 0.03f, 0.03f};
            e.fogDensity = 0.0011f;
            e.clouds = 0.3f;
            e.ground = Ground::Paved;
            // Night shares the paved ground and the scenery of City; the light, the lamps and the
            // night flag make the difference.
            e.scenery = Scenery::City;
            e.lamps = 1;
            e.night = true;
            return;
    }
}

}  // namespace

Theme ThemeOfLevel(int number) {
    // Integer division pairs the levels: 1 and 2 give 0 (City), 3 and 4 give 1 (Canyon), 9 and 10
    // give 4 (Night). Level 11 would give 5 and is clamped to 4, and zero or less ends at City.
    // The clamp relies on Night being the last enumerator, so a world added after it needs a new
    // upper bound.
    return static_cast<Theme>(std::clamp((number - 1) / 2, 0, static_cast<int>(Theme::Night)));
}

// The views point at string literals, so they stay valid however long a caller keeps them.
std::string_view ThemeName(Theme theme) {
    switch (theme) {
        case Theme::City:
            return "City Towers";
        case Theme::Canyon:
            return "Desert Canyon";
        case Theme::Mountains:
            return "Snow Peaks";
        case Theme::Harbour:
            return "Harbour at Dusk";
        case Theme::Night:
            return "City by Night";
    }
    return "";
}

// Adds a new Environment on each call without looking for one already there, so call it once for a
// level object.
void AddTheme(engine::Object& level, Theme theme) {
    Describe(level.AddComponent<engine::Environment>(), theme);
}

void AddShowroom(engine::Object& hall) {
    auto& e = hall.AddComponent<engine::Environment>();
    e.sunDirection = {-0.35f, 0.85f, -0.45f};
    e.sunColour = {1.25f, 1.2f, 1.15f};
    e.skyZenith = {0.06f, 0.07f, 0.1f};
    e.skyHorizon = {0.12f, 0.13f, 0.17f};
    e.skyAmbient = {0.34f, 0.35f, 0.4f};
    e.groundAmbient = {0.16f, 0.15f, 0.15f};
    // The thickest haze of all the settings here, four times that of the canyon.
    e.fogDensity = 0.002f;
    e.clouds = 0;
    e.scenery = engine::Scenery::Showroom;
}

// Uses the Showroom scenery as the garage does, but with a dusk sky, some cloud and much thinner
// haze.
void AddArena(engine::Object& stage) {
    auto& e = stage.AddComponent<engine::Environment>();
    e.sunDirection = {-0.45f, 0.55f, -0.7f};
    e.sunColour = {1.45f, 1.3f, 1.15f};
    e.skyZenith = {0.03f, 0.04f, 0.16f};
    e.skyHorizon = {0.62f, 0.3f, 0.45f};
    e.skyAmbient = {0.26f, 0.27f, 0.42f};
    e.groundAmbient = {0.1f, 0.08f, 0.1f};
    e.fogDensity = 0.0006f;
    e.clouds = 0.5f;
    e.scenery = engine::Scenery::Showroom;
}

}  // namespace game::content
