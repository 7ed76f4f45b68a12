/*
 * Checks how SDL keys and gamepad axes become engine input, with no window or running engine. Keys
 * are looked up by their SDL names, gamepad controls are compared by name with a list kept here,
 * and raw axis values are scaled to the range -1 to 1.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <string>

#include "desktop/Keys.h"
#include "engine/Input.h"

namespace {

using engine::KeyCode;

TEST(Keys, SdlKeysMapToTheEngineKeysOfTheSameName) {
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {
        {SDLK_w, KeyCode::W},
        {SDLK_a, KeyCode::A},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_1, KeyCode::Alpha1},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_F5, KeyCode::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        // The lookup takes SDL's name for the key, not its code: SDLK_w goes in as "W". F5 has no
        // mapping and must give None.
        EXPECT_EQ(desktop::KeyFromSdlName(SDL_GetKeyName(c.sdl)), c.key);
    }
}

TEST(Gamepad, EveryVehicleInputNameIsSetUnderBothPrefixes) {
    // The names the vehicle kit's gamepad bindings read, after their prefix.
    const std::set<std::string> read = {"throttle",
                                        "brake",
                                        "steering",
                                        "handbrake",
                                        "boost",
                                        "clutch",
                                        "startEngineKB",
                                        "shiftGearUp",
                                        "shiftGearDown",
                                        "indicatorKB",
                                        "hazardIndicatorKB",
                                        "lowBeamHeadlightsKB",
                                        "highBeamHeadlightsKB",
                                        "trailerAttachDetach"};
    std::set<std::string> set;
    for (const desktop::PadControl& control : desktop::PadControls()) set.emplace(control.name);
    // Fails both for a name that is read but not set and for one set but not read; a name listed
    // twice goes unnoticed, as the set keeps one.
    EXPECT_EQ(set, read);
    EXPECT_EQ(std::string(desktop::kPadPrefixes[0]), "Xbox_");
    EXPECT_EQ(std::string(desktop::kPadPrefixes[1]), "PS4_");
}

TEST(Gamepad, AxesAreNormalisedWithADeadZone) {
    EXPECT_FLOAT_EQ(desktop::NormalisedAxis(0), 0);
    EXPECT_FLOAT_EQ(desktop::NormalisedAxis(3000), 0);
    EXPECT_FLOAT_EQ(desktop::NormalisedAxis(32767), 1);
    // The negative side reaches one step further than the positive: -32768 / 32767 would be just
    // past -1.
    EXPECT_FLOAT_EQ(desktop::NormalisedAxis(-32768), -1);
    // Beyond the dead zone the value is not stretched to start from 0: 16384 / 32767 is about 0.5,
    // while rescaling from 3000 would give about 0.45.
    EXPECT_NEAR(desktop::NormalisedAxis(16384), 0.5f, 1e-3f);
}

}  // namespace
