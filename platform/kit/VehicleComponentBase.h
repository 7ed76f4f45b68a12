#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/audio/Audio.h"

namespace engine {
class Object;
}

namespace kit {

// Base of vehicle components: makes the vehicle's sound sources and their filters. Every source
// lives on its own object under the vehicle's "All Audio Sources" container, which is made with
// the first source.
class VehicleComponentBase : public engine::Component {
public:
    static constexpr const char* kAudioContainerName = "All Audio Sources";

    // A new source on `vehicle` at `localPosition` (the vehicle's origin when none), on an object
    // named `name`. minDistance and maxDistance in m, volume in [0, 1]. With playNow it plays at
    // once (when it has a clip); with destroyAfterFinished its object goes once the clip ended, or
    // at the end of the frame when it was to play at once but has no clip.
    static engine::AudioSource& NewAudioSource(const engine::AudioMixerGroup* mixer,
                                               engine::Object& vehicle,
                                               std::optional<engine::Vector3> localPosition,
                                               std::string name, float minDistance,
                                               float maxDistance, float volume,
                                               engine::AudioClipRef clip, bool loop, bool playNow,
                                               bool destroyAfterFinished);
    // A low-pass filter on the source's object; cut-off in Hz.
    static engine::AudioLowPassFilter& NewLowPassFilter(engine::AudioSource& source,
                                                        float cutoffFrequency);
    // A high-pass filter on the source's object; cut-off in Hz, resonance as a Q factor.
    static engine::AudioHighPassFilter& NewHighPassFilter(engine::AudioSource& source,
                                                          float cutoffFrequency, float resonance);

    // The container under the vehicle, made when missing.
    static engine::Object& AudioContainer(engine::Object& vehicle);
};

}  // namespace kit
