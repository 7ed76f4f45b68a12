/*
 * Builds the sound objects of a vehicle in three levels: the vehicle, one shared container, and a
 * holder object per source. NewAudioSource gets the container from AudioContainer, which creates
 * it on first need, then configures the source and may start it. The filter methods put their
 * component on the source's own holder, so a filter belongs to one sound.
 */
#include "kit/VehicleComponentBase.h"

#include "engine/Engine.h"
#include "engine/Object.h"

namespace kit {

engine::Object& VehicleComponentBase::AudioContainer(engine::Object& vehicle) {
    // The container is recognised by name alone, so renaming it makes the next call create a
    // second one.
    if (engine::Object* found = vehicle.FindChild(kAudioContainerName)) return *found;
    engine::Object& container = vehicle.engine().CreateObject(kAudioContainerName, &vehicle);
    container.transform().SetLocalPosition(engine::Vector3::zero());
    container.transform().SetLocalRotation(engine::Quaternion::identity());
    return container;
}

engine::AudioSource& VehicleComponentBase::NewAudioSource(
    const engine::AudioMixerGroup* mixer, engine::Object& vehicle,
    std::optional<engine::Vector3> localPosition, std::string name, float minDistance,
    float maxDistance, float volume, engine::AudioClipRef clip, bool loop, bool playNow,
    bool destroyAfterFinished) {
    engine::Object& container = AudioContainer(vehicle);
    engine::Object& holder = vehicle.engine().CreateObject(std::move(name), &container);
    holder.transform().SetLocalPosition(localPosition.value_or(engine::Vector3::zero()));
    // It wakes without a clip, or later with playOnAwake off: it plays only when asked.
    auto& source = holder.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.outputAudioMixerGroup = mixer;
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
    source.volume = volume;
    source.clip = std::move(clip);
    source.loop = loop;
    source.destroyWhenFinished = destroyAfterFinished;
    // Play comes after the clip, volume and loop are set, so the sound starts with its final
    // values.
    if (playNow) source.Play();
    // A one-shot that cannot play (no clip) would never finish and so never go.
    if (playNow && destroyAfterFinished && !source.isPlaying()) vehicle.engine().Destroy(holder);
    // With destroyAfterFinished the source goes together with its holder, so a caller must not
    // keep this plain reference beyond the sound's end.
    return source;
}

engine::AudioLowPassFilter& VehicleComponentBase::NewLowPassFilter(engine::AudioSource& source,
                                                                   float cutoffFrequency) {
    auto& filter = source.gameObject().AddComponent<engine::AudioLowPassFilter>();
    filter.cutoffFrequency = cutoffFrequency;
    return filter;
}

engine::AudioHighPassFilter& VehicleComponentBase::NewHighPassFilter(engine::AudioSource& source,
                                                                     float cutoffFrequency,
                                                                     float resonance) {
    auto& filter = source.gameObject().AddComponent<engine::AudioHighPassFilter>();
    filter.cutoffFrequency = cutoffFrequency;
    filter.highpassResonanceQ = resonance;
    return filter;
}

}  // namespace kit
