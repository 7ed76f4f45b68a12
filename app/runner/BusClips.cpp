/*
 * Walks the engine's objects and gathers the engine sound clips of those that carry an AiCar.
 */
#include "runner/BusClips.h"

#include "engine/Engine.h"
#include "game/vehicle/AiCar.h"

namespace runner {

void BusClips(const engine::Engine& engine, std::vector<engine::AudioClipRef>& clips) {
    engine.ForEachObject([&clips](engine::Object& object) {
        const auto* car = object.GetComponent<game::AiCar>();
        if (!car) return;
        // Appends eight clips per car after what clips already holds; duplicates and unset ones
        // are not filtered out.
        clips.insert(clips.end(),
                     {car->engineStartClip, car->engineClipHigh, car->engineClipMed,
                      car->engineClipLow, car->engineClipHighOff, car->engineClipMedOff,
                      car->engineClipLowOff, car->engineClipIdle});
    });
}

}  // namespace runner
