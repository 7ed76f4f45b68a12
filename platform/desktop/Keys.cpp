/*
 * Turns SDL key names into engine key codes and lists which gamepad axes and buttons feed which
 * engine input names. A key name goes through the rename table first, then the digit and letter
 * cases, and otherwise reaches the engine's lookup unchanged. Raw axis readings are scaled
 * separately, with small values flattened to 0.
 */
#include "desktop/Keys.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace desktop {

namespace {

constexpr int kDeadZone = 4000;  // of SDL's 32767

struct NamePair {
    std::string_view sdl;
    std::string_view engine;
};
// Holds just the names the two sides spell differently; a key missing here falls through to the
// later cases of the lookup.
constexpr NamePair kRenamed[] = {
    {"Up", "UpArrow"},
    {"Down", "DownArrow"},
    {"Left", "LeftArrow"},
    {"Right", "RightArrow"},
    {"Left Shift", "LeftShift"},
    {"Right Shift", "RightShift"},
    {"Left Ctrl", "LeftControl"},
    {"Right Ctrl", "RightControl"},
    {"Left Alt", "LeftAlt"},
    {"Right Alt", "RightAlt"},
};

}  // namespace

engine::KeyCode KeyFromSdlName(std::string_view name) {
    for (const NamePair& pair : kRenamed)
        if (pair.sdl == name) return engine::KeyFromName(pair.engine);
    // "7" becomes "Alpha7". The cast matters because isdigit is undefined for a negative char.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
        return engine::KeyFromName("Alpha" + std::string(name));
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return engine::KeyFromName(
            std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))));
    // Space, Return, Escape, Tab, Backspace are spelt alike.
    return engine::KeyFromName(name);
}

// Built on the first call and then shared, so the reference stays valid. Names are not unique: two
// rows carry indicatorKB and differ in their button and sign.
const std::vector<PadControl>& PadControls() {
    static const std::vector<PadControl> controls = {
        {PadSource::Axis, SDL_CONTROLLER_AXIS_LEFTX, "steering", true},
        {PadSource::Axis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "throttle", true},
        {PadSource::Axis, SDL_CONTROLLER_AXIS_TRIGGERLEFT, "brake", true},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_A, "handbrake", true},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_B, "boost", true},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_X, "clutch", true},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_Y, "startEngineKB", false},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "shiftGearUp", false},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "shiftGearDown", false},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_DPAD_UP, "lowBeamHeadlightsKB", false},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_DPAD_DOWN, "highBeamHeadlightsKB", false},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_LEFTSTICK, "trailerAttachDetach", false},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "indicatorKB", true, 1},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, "indicatorKB", true, -1},
        {PadSource::Button, SDL_CONTROLLER_BUTTON_RIGHTSTICK, "hazardIndicatorKB", true},
    };
    return controls;
}

// Values from -3999 to 3999 give 0, while 4000 gives about 0.12, so the output steps at the edge
// of the dead zone. The clamp is for -32768, which would otherwise land just below -1.
float NormalisedAxis(int raw) {
    if (std::abs(raw) < kDeadZone) return 0;
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace desktop
