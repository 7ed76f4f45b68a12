#pragma once

#include "engine/Ref.h"
#include "engine/audio/Audio.h"

namespace game {

// How an engine sounds: how many layers, their clips, and the range of pitch and volume.
struct EngineSoundSettings {
    enum class AudioType { OneSource = 0, TwoSource = 1, ThreeSource = 2, Off = 3 };

    AudioType audioType = AudioType::OneSource;
    bool autoCreateEngineOffSounds = true;  // off layers: the on clips, muffled
    engine::AudioClipRef engineClipHigh;
    engine::AudioClipRef engineClipMed;
    engine::AudioClipRef engineClipLow;
    engine::AudioClipRef engineClipHighOff;
    engine::AudioClipRef engineClipMedOff;
    engine::AudioClipRef engineClipLowOff;
    engine::AudioClipRef engineClipIdle;
    float minEngineSoundPitch = 0.75f;    // pitch at rest, > 0
    float maxEngineSoundPitch = 1.75f;    // pitch at the rated speed, >= minEngineSoundPitch
    float maxEngineSoundVolume = 0.85f;   // [0, 1]
    float idleEngineSoundVolume = 0.85f;  // [0, 1]
};

// The sources, made at the vehicle's set-up, and the levels of the latest step.
struct EngineSoundState {
    engine::Ref<engine::AudioSource> engineSoundHigh;
    engine::Ref<engine::AudioSource> engineSoundMed;
    engine::Ref<engine::AudioSource> engineSoundLow;
    engine::Ref<engine::AudioSource> engineSoundHighOff;
    engine::Ref<engine::AudioSource> engineSoundMedOff;
    engine::Ref<engine::AudioSource> engineSoundLowOff;
    engine::Ref<engine::AudioSource> engineSoundIdle;

    struct Levels {
        float high = 0, medium = 0, low = 0;           // volumes on throttle, [0, 1]
        float highOff = 0, mediumOff = 0, lowOff = 0;  // volumes off throttle, [0, 1]
        float idle = 0;                                // [0, 1]
        float pitch = 0;                               // 0 for a stopped engine
    };
    Levels levels;
};

// The engine's sound: up to three layers (high, medium, low), each with an on- and an
// off-throttle source, and an idle source. StepLevels works out their volumes and the shared
// pitch from the engine speed and the throttle; ApplyLevels sets them on the sources and keeps
// the layers in use playing.
struct EngineSound : EngineSoundSettings, EngineSoundState {
    // The layers in use share the throttle out between their on and off sources; the low and
    // medium layers fade in towards half the rated speed and hand over above it. The idle fades
    // out as the engine speeds up; a stopped engine has no pitch.
    void StepLevels(float rpm, float maxRPM, float throttle, bool running);
    void ApplyLevels() const;
};

}  // namespace game
