#pragma once

#include <vector>

#include "engine/audio/Audio.h"

namespace engine {
class Engine;
}

namespace runner {

// The clips a bus keeps for itself: its engine layers, played by sources it makes once it runs,
// and the start clip of a source made when the engine starts. A window or page makes them with
// the scene's, before they are heard (desktop::PlayOptions::moreClips).
void BusClips(const engine::Engine& engine, std::vector<engine::AudioClipRef>& clips);

}  // namespace runner
