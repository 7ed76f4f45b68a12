// Vehicle audio: the long-lived sources, the engine layers and the wind and brake levels.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "game/vehicle/AiCar.h"
#include "kit/WheelComponent.h"

namespace game {

namespace {

// One engine layer as data: the names of its on-throttle and off-throttle sources and the largest
// distance, which both share.
struct LayerSpec {
    const char* name;
    const char* offName;
    float maxDistance;
};
constexpr LayerSpec kHigh{"Engine Sound High AudioSource", "Engine Sound High Off AudioSource", 50};
constexpr LayerSpec kMedium{"Engine Sound Medium AudioSource",
                            "Engine Sound Medium Off AudioSource", 50};
constexpr LayerSpec kLow{"Engine Sound Low AudioSource", "Engine Sound Low Off AudioSource", 25};

}  // namespace

void AiCar::CreateAudios() {
    // Ties a layer's design to this car's clips and, by reference, to the members that hold its
    // sources, so that writing to layer->on fills engineSoundHigh or its fellows directly.
    struct Layer {
        const LayerSpec& design;
        engine::AudioClipRef clip, offClip;
        engine::Ref<engine::AudioSource>& on;
        engine::Ref<engine::AudioSource>& off;
    };
    Layer high{kHigh, engineClipHigh, engineClipHighOff, engineSoundHigh, engineSoundHighOff};
    Layer medium{kMedium, engineClipMed, engineClipMedOff, engineSoundMed, engineSoundMedOff};
    Layer low{kLow, engineClipLow, engineClipLowOff, engineSoundLow, engineSoundLowOff};
    std::vector<Layer*> layers;
    // Layers left out here keep their members untouched: after TwoSource nothing has been put in
    // engineSoundMed or engineSoundMedOff.
    switch (audioType) {
        case AudioType::OneSource:
            layers = {&high};
            break;
        case AudioType::TwoSource:
            layers = {&high, &low};
            break;
        case AudioType::ThreeSource:
            layers = {&high, &medium, &low};
            break;
        // The empty list makes both loops below do nothing. The idle, reverse, wind and brake
        // sources are still made, since Audio and GearBox use them without a check.
        case AudioType::Off:
            break;
    }
    for (Layer* layer : layers)
        layer->on = &NewSource(engineSoundPosition, layer->design.name, 5,
                               layer->design.maxDistance, 0, layer->clip, true, true, false);
    for (Layer* layer : layers) {
        // Off-throttle layers can be the on-throttle clips muffled rather than clips of their own.
        engine::AudioSource& off =
            NewSource(engineSoundPosition, layer->design.offName, 5, layer->design.maxDistance, 0,
                      autoCreateEngineOffSounds ? layer->clip : layer->offClip, true, true, false);
        // Only a borrowed clip is muffled; an off clip of its own plays unfiltered.
        if (autoCreateEngineOffSounds) NewLowPassFilter(off, 3000);
        layer->off = &off;
    }

    engineSoundIdle = &NewSource(engineSoundPosition, "Engine Sound Idle AudioSource", 5, 25, 0,
                                 engineClipIdle, true, true, false);
    reversingSound = &NewSource(gearSoundPosition, "Reverse Sound AudioSource", 10, 50, 0,
                                reversingClip(), true, false, false);
    windSound = &NewSource(windSoundPosition, "Wind Sound AudioSource", 1, 10, 0, windClip(), true,
                           true, false);
    brakeSound =
        &NewAudioSource(TorkSettings().audioMixer.get(), gameObject(), std::nullopt,
                        "Brake Sound AudioSource", 1, 10, 0, brakeClip(), true, true, false);
    // Turbo and NOS make their own main source later if the flag is switched on after set-up. The
    // blow source is shared by both and has no clip yet, because one is drawn for each blow.
    if (useNOS)
        NOSSound = &NewSource(exhaustSoundPosition, "NOS Sound AudioSource", 5, 10, 0.5f, NOSClip(),
                              true, false, false);
    if (useNOS || useTurbo)
        blowSound =
            &NewSource(exhaustSoundPosition, "NOS Blow", 1, 10, 0.5f, nullptr, false, false, false);
    if (useTurbo) {
        engine::AudioSource& turbo = NewSource(turboSoundPosition, "Turbo Sound AudioSource", 0.1f,
                                               0.5f, 0, turboClip(), true, true, false);
        NewHighPassFilter(turbo, 10000, 10);
        turboSound = &turbo;
    }
}

void AiCar::EngineSounds() {
    if (audioType == AudioType::Off) return;
    EngineSound::StepLevels(engineRPM, maxEngineRPM, throttleInput, engineRunning);
    EngineSound::ApplyLevels();
}

void AiCar::Audio() {
    // Speed is in km/h, so 150 gives half of the maximum volume.
    windSound->volume = engine::Lerp(0, TorkSettings().maxWindSoundVolume, speed / 300);
    windSound->pitch = engine().random().Range(0.9f, 1.0f);
    // The volume is set to zero before leaving, or the level of the last forward step would go on
    // sounding.
    if (direction != 1) {
        brakeSound->volume = 0;
        return;
    }
    const engine::WheelCollider& left = FrontLeftWheelCollider->wheelCollider();
    const engine::WheelCollider& right = FrontRightWheelCollider->wheelCollider();
    // The mean brake torque of the front wheels as a share of brakeTorque: with 2000 set, torques
    // of 1500 and 500 give 2000 / 4000 = 0.5.
    const float braking =
        engine::Clamp01((left.brakeTorque + right.brakeTorque) / (brakeTorque * 2));
    // Makes the brakes silent on a wheel that stands still. At 25 rpm this is 0.5, so with half
    // braking the volume is a quarter of its maximum.
    const float rolling = engine::Lerp(0, 1, left.rpm() / 50);
    brakeSound->volume = engine::Lerp(0, TorkSettings().maxBrakeSoundVolume, braking * rolling);
}

// Every physics step: while no wheel touches the ground the velocity is noted; the first touch
// after that is the landing, as fast as that velocity goes into the ground the wheels found. A
// held body (put back on a checkpoint) lands nothing.
void AiCar::LandingSound() {
    // Forgetting the noted velocity here keeps a fall from before the hold from sounding as a
    // landing after it.
    if (rigid->isKinematic) {
        landingVelocity = {};
        return;
    }
    float impact = 0;
    bool down = false;
    for (const kit::WheelComponent* w : allWheelColliders) {
        engine::WheelHit hit;
        if (!w->wheelCollider().GetGroundHit(hit)) continue;
        down = true;
        // The normal points out of the ground, hence the minus sign: a velocity of (10, -4, 0) on
        // flat ground gives 4, however fast the car travels along it. The hardest wheel counts.
        impact = std::max(impact, -engine::Dot(landingVelocity, hit.normal));
    }
    if (!down) {
        // Overwritten on each airborne step, so the landing is judged by the last velocity before
        // touchdown, not by one the contact has already slowed.
        landingVelocity = rigid->velocity();
        return;
    }
    // With the velocity cleared, later grounded steps find an impact of 0 and stop at the next
    // test. That relies on minimumLandingSpeed being above zero.
    landingVelocity = {};
    if (impact < minimumLandingSpeed) return;
    // With limits of 3 and 10, an impact of 6.5 gives 0.5 and so 0.625 of the maximum volume. The
    // floor of 0.01 keeps the divisor positive when both limits are equal.
    const float share =
        (impact - minimumLandingSpeed) / std::max(fullLandingSpeed - minimumLandingSpeed, 0.01f);
    PlayCrashSound(TorkSettings().maxCrashSoundVolume * engine::Lerp(0.25f, 1, share));
}

}  // namespace game
