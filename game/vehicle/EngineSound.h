#pragma once

#include "engine/Ref.h"
#include "engine/audio/Audio.h"

namespace game {

// The engine's sound: up to three layers (high, medium, low), each with an on- and an
// off-throttle source, and an idle source. Step works out their volumes and the shared pitch
// from the engine speed and the throttle; Apply sets them on the sources and keeps the layers
// in use playing.
struct EngineSound {
    enum class AudioType { OneSource = 0, TwoSource = 1, ThreeSource = 2, Off = 3 };

    // ---- Settings ----
    AudioType audioType = AudioType::OneSource;
    bool autoCreateEngineOffSounds = true;  // off layers: the on clips, muffled
    engine::AudioClipRef engineClipHigh;
    engine::AudioClipRef engineClipMed;
    engine::AudioClipRef engineClipLow;
    engine::AudioClipRef engineClipHighOff;
    engine::AudioClipRef engineClipMedOff;
    engine::AudioClipRef engineClipLowOff;
    engine::AudioClipRef engineClipIdle;
    float minEngineSoundPitch = 0.75f;
    float maxEngineSoundPitch = 1.75f;
    float maxEngineSoundVolume = 0.85f;
    float idleEngineSoundVolume = 0.85f;

    // ---- Sources, made at the vehicle's set-up ----
    engine::Ref<engine::AudioSource> engineSoundHigh;
    engine::Ref<engine::AudioSource> engineSoundMed;
    engine::Ref<engine::AudioSource> engineSoundLow;
    engine::Ref<engine::AudioSource> engineSoundHighOff;
    engine::Ref<engine::AudioSource> engineSoundMedOff;
    engine::Ref<engine::AudioSource> engineSoundLowOff;
    engine::Ref<engine::AudioSource> engineSoundIdle;

    // ---- State: the levels of the latest step ----
    struct Levels {
        float high = 0, medium = 0, low = 0;           // on throttle
        float highOff = 0, mediumOff = 0, lowOff = 0;  // off throttle
        float idle = 0;
        float pitch = 0;
    };
    Levels levels;

    // The layers in use share the throttle out between their on and off sources; the low and
    // medium layers fade in towards half the rated speed and hand over above it. The idle fades
    // out as the engine speeds up; a stopped engine has no pitch.
    void Step(float rpm, float maxRPM, float throttle, bool running);
    void Apply() const;
};

}  // namespace game
