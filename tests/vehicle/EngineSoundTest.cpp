// The engine sound's levels worked out alone, from engine speed and throttle; no sources.
#include <gtest/gtest.h>

#include "game/vehicle/EngineSound.h"

namespace {

using game::EngineSound;
using AudioType = EngineSound::AudioType;

EngineSound Sound(AudioType type) {
    EngineSound sound;
    sound.audioType = type;
    sound.maxEngineSoundVolume = 0.8f;
    sound.idleEngineSoundVolume = 0.6f;
    sound.minEngineSoundPitch = 0.5f;
    sound.maxEngineSoundPitch = 1.5f;
    return sound;
}

TEST(EngineSoundTest, OneSourceSharesTheFullVolumeOutByThrottle) {
    EngineSound sound = Sound(AudioType::OneSource);
    sound.StepLevels(1000, 4000, 0.25f, true);
    EXPECT_FLOAT_EQ(sound.levels.high, 0.2f);
    EXPECT_FLOAT_EQ(sound.levels.highOff, 0.6f);
    EXPECT_FLOAT_EQ(sound.levels.pitch, 0.75f);
    EXPECT_FLOAT_EQ(sound.levels.idle, 0.45f);
    sound.StepLevels(1000, 4000, 3, true);  // a throttle past full counts as full
    EXPECT_FLOAT_EQ(sound.levels.high, 0.8f);
    EXPECT_EQ(sound.levels.highOff, 0);
}

// Three layers at full throttle: the low one leads at low speed, the high one near the top.
TEST(EngineSoundTest, TheLayersHandOverAsTheEngineSpeedsUp) {
    struct Case {
        float rpm;
        float low, medium, high;  // shares of the full volume
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {1000, 0.5f, 0.25f, 0},
        {2000, 1 - 0.75f * 0.5f, 1 - 0.5f * 0.5f, 0},
        {3000, 1 - 0.75f * 0.75f, 1 - 0.5f * 0.75f, 0.5f},
        {4000, 0.25f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        EngineSound sound = Sound(AudioType::ThreeSource);
        sound.StepLevels(c.rpm, 4000, 1, true);
        EXPECT_NEAR(sound.levels.low, c.low * 0.8f, 1e-5f) << c.rpm;
        EXPECT_NEAR(sound.levels.medium, c.medium * 0.8f, 1e-5f) << c.rpm;
        EXPECT_NEAR(sound.levels.high, c.high * 0.8f, 1e-5f) << c.rpm;
        EXPECT_EQ(sound.levels.lowOff, 0) << c.rpm;
        // Off throttle the same levels move to the off sources.
        sound.StepLevels(c.rpm, 4000, 0, true);
        EXPECT_EQ(sound.levels.low, 0) << c.rpm;
        EXPECT_NEAR(sound.levels.lowOff, c.low * 0.8f, 1e-5f) << c.rpm;
        EXPECT_NEAR(sound.levels.highOff, c.high * 0.8f, 1e-5f) << c.rpm;
    }
}

TEST(EngineSoundTest, AStoppedEngineHasNoPitchAndNoIdle) {
    EngineSound sound = Sound(AudioType::TwoSource);
    sound.StepLevels(0, 4000, 0, false);
    EXPECT_EQ(sound.levels.pitch, 0);
    EXPECT_EQ(sound.levels.idle, 0);
    sound.StepLevels(0, 4000, 0, true);
    EXPECT_FLOAT_EQ(sound.levels.pitch, 0.5f);
    EXPECT_FLOAT_EQ(sound.levels.idle, 0.6f);
    sound.StepLevels(4000, 4000, 0, true);
    EXPECT_FLOAT_EQ(sound.levels.pitch, 1.5f);
    EXPECT_EQ(sound.levels.idle, 0);
}

}  // namespace
