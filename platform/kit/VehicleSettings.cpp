/*
 * Fills in the default settings that the vehicles of an engine share, and looks entries up in
 * their tables. The constructor sets the sounds, grounds and presets, and keeps the contact
 * sparkle as a function, so that no object exists until someone calls it. The two lookups treat a
 * miss differently: GroundIndex falls back to entry 0, while SelectedBehavior returns null.
 */
#include "kit/VehicleSettings.h"

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"

namespace kit {

namespace {

engine::AudioClipRef Clip(std::string name, float seconds) {
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{std::move(name), seconds});
}

std::string Named(std::string_view prefix, std::string_view name) {
    std::string full(prefix);
    full += name;
    return full;
}

// A short burst of hot sparks thrown up from a contact point.
engine::Object& ContactSparkle(engine::Engine& engine) {
    engine::Object& sparkle = engine.CreateObject("Contact Sparkle");
    auto& particles = sparkle.AddComponent<engine::ParticleSystem>();
    // The rate times the duration, 80 * 0.25 = 20 particles, stays below the cap of 24.
    particles.duration = 0.25f;
    particles.rateOverTime = 80;
    particles.startLifetime = 0.35f;
    particles.startSpeed = 5;
    particles.maxParticles = 24;
    return sparkle;
}

}  // namespace

// The prefix is joined as it stands, separator included: "Xbox_" gives "Xbox_throttle". The two
// steering buttons take the names dpadLeft and dpadRight, not those of their members.
GamepadBindings GamepadBindings::WithPrefix(std::string_view prefix) {
    GamepadBindings b;
    b.throttle = Named(prefix, "throttle");
    b.brake = Named(prefix, "brake");
    b.steering = Named(prefix, "steering");
    b.handbrake = Named(prefix, "handbrake");
    b.boost = Named(prefix, "boost");
    b.clutch = Named(prefix, "clutch");
    b.steerLeftButton = Named(prefix, "dpadLeft");
    b.steerRightButton = Named(prefix, "dpadRight");
    b.lowBeamHeadlightsKB = Named(prefix, "lowBeamHeadlightsKB");
    b.highBeamHeadlightsKB = Named(prefix, "highBeamHeadlightsKB");
    b.startEngineKB = Named(prefix, "startEngineKB");
    b.trailerAttachDetach = Named(prefix, "trailerAttachDetach");
    b.indicatorKB = Named(prefix, "indicatorKB");
    b.hazardIndicatorKB = Named(prefix, "hazardIndicatorKB");
    b.shiftGearUp = Named(prefix, "shiftGearUp");
    b.shiftGearDown = Named(prefix, "shiftGearDown");
    return b;
}

VehicleSettings& VehicleSettings::Of(engine::Engine& engine) {
    return engine.services().Get<VehicleSettings>();
}

const VehicleSettings& VehicleSettings::Of(const engine::Engine& engine) {
    return engine.services().Get<VehicleSettings>();
}

// Order matters in two of these tables. Asphalt must stay first in groundMaterials, because index
// 0 also serves unknown surface names. In behaviorTypes, selectedBehaviorIndex 0 means Realistic
// and 1 Arcade, so a preset inserted before them would change what a stored index selects.
VehicleSettings::VehicleSettings()
    : gearShiftingClips{Clip("GearShift1", 0.3f), Clip("GearShift2", 0.3f),
                        Clip("GearShift3", 0.3f)},
      crashClips{Clip("Crash1", 1.2f), Clip("Crash2", 1.0f)},
      blowoutClip{Clip("Blowout1", 0.6f), Clip("Blowout2", 0.5f)},
      reversingClip(Clip("ReverseBeep", 1.0f)),
      windClip(Clip("Wind", 4.0f)),
      brakeClip(Clip("BrakeSqueal", 2.0f)),
      NOSClip(Clip("NitrousHiss", 2.0f)),
      turboClip(Clip("TurboWhistle", 2.0f)),
      contactParticles(ContactSparkle),
      groundMaterials{{"Asphalt", 0.4f, 1.0f, 1.0f},
                      {"Concrete", 0.4f, 0.95f, 0.95f},
                      {"Grass", 0.3f, 0.7f, 0.6f},
                      {"Sand", 0.25f, 0.55f, 0.5f},
                      {"Ice", 0.15f, 0.25f, 0.2f}},
      behaviorTypes{{"Realistic", false}, {"Arcade", true}} {}

// The comparison is exact and the first match wins: "Sand" gives 3, but "sand" gives 0, the same
// as Asphalt.
int VehicleSettings::GroundIndex(std::string_view surfaceName) const {
    for (std::size_t i = 0; i < groundMaterials.size(); ++i)
        if (groundMaterials[i].name == surfaceName) return static_cast<int>(i);
    return 0;
}

const BehaviorType* VehicleSettings::SelectedBehavior() const {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With
    // the two default presets, 0 and 1 select one, while -1 and 2 give null. The pointer refers
    // into the vector, so it must not be kept across changes to behaviorTypes.
    if (selectedBehaviorIndex < 0 ||
        selectedBehaviorIndex >= static_cast<int>(behaviorTypes.size()))
        return nullptr;
    return &behaviorTypes[static_cast<std::size_t>(selectedBehaviorIndex)];
}

}  // namespace kit
