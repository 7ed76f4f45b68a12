/*
 * Mixes an engine's sound from its speed and throttle and puts the mix on the audio sources.
 * StepLevels fills levels, which ApplyLevels then reads, so the step comes first or the sources
 * play the previous mix. The audio type picks both how the high layer is mixed and which sources
 * are touched.
 */
#include "game/vehicle/EngineSound.h"

#include "engine/Math.h"

namespace game {

void EngineSound::StepLevels(float rpm, float maxRPM, float throttle, bool running) {
    const float r = rpm, R = maxRPM, h = R / 2, M = maxEngineSoundVolume;
    const float t = engine::Clamp01(throttle);
    levels.pitch = running ? engine::Lerp(minEngineSoundPitch, maxEngineSoundPitch, r / R) : 0;
    const float low =
        engine::Clamp01(r < h ? engine::Lerp(0, 1, r / h) : engine::Lerp(1, 0.25f, r / R)) * M;
    // Starting below 0 keeps the layer silent at first: with maxRPM 7000 it comes in from about
    // 1167, a third of the way to 3500.
    const float medium =
        engine::Clamp01(r < h ? engine::Lerp(-0.5f, 1, r / h) : engine::Lerp(1, 0.5f, r / R)) * M;
    const float high = engine::Clamp01(engine::Lerp(-1, 1, r / R)) * M;
    // A single layer has nothing to fade against, so its total stays at the maximum volume and
    // only its pitch follows the speed: throttle 0.25 at volume 0.85 gives 0.2125 on and 0.6375
    // off.
    if (audioType == AudioType::OneSource) {
        levels.high = t * M;
        levels.highOff = (1 - t) * M;
    } else {
        levels.high = high * t;
        levels.highOff = high * (1 - t);
    }
    levels.medium = medium * t;
    levels.mediumOff = medium * (1 - t);
    levels.low = low * t;
    levels.lowOff = low * (1 - t);
    levels.idle = engine::Lerp(running ? idleEngineSoundVolume : 0, 0, r / R);
}

namespace {

void Level(const engine::Ref<engine::AudioSource>& source, float volume, float pitch) {
    source->volume = volume;
    source->pitch = pitch;
}

void Restart(const engine::Ref<engine::AudioSource>& source) {
    // A source already playing is left to run on instead of being started over.
    if (!source->isPlaying()) source->Play();
}

}  // namespace

void EngineSound::ApplyLevels() const {
    const float pitch = levels.pitch;
    switch (audioType) {
        case AudioType::OneSource:
            Level(engineSoundHigh, levels.high, pitch);
            Level(engineSoundHighOff, levels.highOff, pitch);
            break;
        case AudioType::TwoSource:
            Level(engineSoundHigh, levels.high, pitch);
            Level(engineSoundLow, levels.low, pitch);
            Level(engineSoundHighOff, levels.highOff, pitch);
            Level(engineSoundLowOff, levels.lowOff, pitch);
            break;
        case AudioType::ThreeSource:
            Level(engineSoundHigh, levels.high, pitch);
            Level(engineSoundMed, levels.medium, pitch);
            Level(engineSoundLow, levels.low, pitch);
            Level(engineSoundHighOff, levels.highOff, pitch);
            Level(engineSoundMedOff, levels.mediumOff, pitch);
            Level(engineSoundLowOff, levels.lowOff, pitch);
            break;
        // Leaves before the idle source and the restarts, so no source is touched.
        case AudioType::Off:
            return;
    }
    if (engineSoundIdle) Level(engineSoundIdle, levels.idle, pitch);

    if (audioType == AudioType::TwoSource || audioType == AudioType::ThreeSource) {
        Restart(engineSoundLow);
        Restart(engineSoundLowOff);
    }
    if (audioType == AudioType::ThreeSource) {
        Restart(engineSoundMed);
        Restart(engineSoundMedOff);
    }
    Restart(engineSoundHigh);
    Restart(engineSoundHighOff);
    Restart(engineSoundIdle);
}

}  // namespace game
