#pragma once

#include <string_view>
#include <vector>

namespace desktop {

// Mono samples in [-1, 1] for a clip, made up from its name, so the game needs no sound files:
// "...engine..." a layer of harmonics (idle, low or high; a low or high layer growls loud on
// the throttle, or runs smooth and quiet when its name says "off"), "wind" and "brake" filtered
// noise, "beep" a beeper, "crash" and "blowout" a decaying burst, "gear" a clunk, "turbo" a
// whistle, "nitrous" a hiss; names match in any case, anywhere in the name. Any other name gets a
// short neutral tone. A looping clip's harmonics complete whole cycles, so the loop has no click.
// `seconds` of 0 or less takes the kind's own length.
std::vector<float> SynthesiseClip(std::string_view name, float seconds, int sampleRate);

enum class ClipKind { Engine, Wind, Brake, Beep, Crash, Gear, Whistle, Hiss, Neutral };
ClipKind KindOfClip(std::string_view name);

}  // namespace desktop
