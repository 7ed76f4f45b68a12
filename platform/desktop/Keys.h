#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"

namespace desktop {

// The engine key SDL names `sdlKeyName` ("A", "Up", "Left Shift", "7"); None when the engine has
// no such key.
engine::KeyCode KeyFromSdlName(std::string_view sdlKeyName);

// Gamepad controls under the engine input names a vehicle's gamepad bindings read: every name is
// set under each prefix, so either gamepad controller type drives.
enum class PadSource { Axis, Button };
struct PadControl {
    PadSource source;
    int index;              // SDL_GameControllerAxis or SDL_GameControllerButton
    std::string_view name;  // after the prefix
    bool asAxis;            // set as an axis (buttons as 0 or 1), else as a button
    float sign = 1;         // for two buttons on one axis
};
inline constexpr std::string_view kPadPrefixes[] = {"Xbox_", "PS4_"};
const std::vector<PadControl>& PadControls();
// SDL's axis range to [-1, 1]; a small dead zone reads as 0.
float NormalisedAxis(int raw);

}  // namespace desktop
