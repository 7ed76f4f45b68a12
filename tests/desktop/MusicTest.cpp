// The game's music as the window hears it: composed by the game, played through its audio
// sources, scaled by the stored music volume and by the master volume with everything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "desktop/Mixer.h"
#include "desktop/Sound.h"
#include "engine/audio/Audio.h"
#include "game/content/Music.h"
#include "game/content/Scenes.h"
#include "game/flow/Keys.h"
#include "game/menus/GameSettings.h"

namespace {

using game::content::MusicPlayer;
using game::content::MusicTrack;

constexpr int kRate = 16000;

float Rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double square = 0;
    for (std::size_t i = from; i < from + count; ++i) square += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(square / static_cast<double>(count)));
}

// How much of the sound is in its highs: the loudness of the change from sample to sample
// against the loudness itself (2 sin(pi f / rate) for a pure tone of f).
float Edge(const std::vector<float>& s) {
    std::vector<float> change(s.size() - 1);
    for (std::size_t i = 1; i < s.size(); ++i) change[i - 1] = s[i] - s[i - 1];
    return Rms(change, 0, change.size()) / Rms(s, 0, s.size());
}

TEST(Music, EachTrackIsAWholeLoopOfModestMellowSoundTheSameEveryTime) {
    for (MusicTrack track : {MusicTrack::Menus, MusicTrack::Levels}) {
        SCOPED_TRACE(track == MusicTrack::Menus ? "menus" : "levels");
        const float seconds = game::content::MusicSeconds(track);
        EXPECT_GT(seconds, 10.0f);
        const std::vector<float> s = game::content::ComposeMusic(track, kRate);
        ASSERT_EQ(s.size(), static_cast<std::size_t>(seconds * kRate));
        EXPECT_EQ(s, game::content::ComposeMusic(track, kRate));
        EXPECT_EQ(game::content::ComposeMusic(track, 8000).size(),
                  static_cast<std::size_t>(seconds * 8000));

        float peak = 0, largestStep = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            if (i > 0) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_LE(peak, 0.71f);  // headroom under the engine sounds it is mixed with
        EXPECT_GT(peak, 0.5f);
        // Every second has music in it: no gap in the loop.
        for (std::size_t from = 0; from + kRate <= s.size(); from += kRate)
            EXPECT_GT(Rms(s, from, kRate), 0.04f) << "second " << from / kRate;
        // The loop's end runs into its start as smoothly as the samples inside it run.
        EXPECT_LE(std::abs(s.back() - s.front()), largestStep);
        // Mellow, not buzzing: its changes are those of tones well under 1.5 kHz.
        EXPECT_LT(Edge(s), 2 * std::sin(3.14159f * 1500 / kRate));
    }
    EXPECT_NE(game::content::MusicClip(MusicTrack::Menus)->name,
              game::content::MusicClip(MusicTrack::Levels)->name);
    // One clip per track for the whole process, so the window renders each once.
    EXPECT_EQ(game::content::MusicClip(MusicTrack::Levels),
              game::content::MusicClip(MusicTrack::Levels));
}

// The game from its start-up scene, heard through the window's sound scene and mixer.
struct Game : enginetest::EngineFixture {
    desktop::ClipBank bank{kRate};
    desktop::SoundScene sound{bank};

    Game() {
        game::content::RegisterScenes(engine);
        engine.LoadScene(0);
        Frames(2);
    }

    const engine::AudioSource& Music(MusicTrack track) {
        const engine::Object* object = engine.Find("Music");
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<MusicPlayer>()->source(track);
    }
    // The music's voices in what the window would hear after this frame.
    std::vector<desktop::VoiceSpec> MusicVoices() {
        const desktop::MixFrame frame = sound.Capture(engine, {});
        std::vector<desktop::VoiceSpec> music;
        for (const desktop::VoiceSpec& voice : frame.voices)
            for (MusicTrack track : {MusicTrack::Menus, MusicTrack::Levels})
                if (voice.id == reinterpret_cast<std::uintptr_t>(&Music(track)))
                    music.push_back(voice);
        return music;
    }
    // A quarter of a second of the frame's mix, once the mixer has ramped to its gains.
    std::vector<float> Mixed() {
        desktop::Mixer mixer(kRate);
        mixer.Update(sound.Capture(engine, {}));
        std::vector<float> out(kRate / 4, 0.0f);
        mixer.Mix(out.data(), kRate / 10);
        std::fill(out.begin(), out.end(), 0.0f);
        mixer.Mix(out.data(), static_cast<int>(out.size()));
        return out;
    }
};

// The same quarter second of the menus' music, the stored music volume changed a frame before
// (and the sound toggle pressed, when `muted`).
std::vector<float> MenuMusicAt(float musicVolume, bool muted = false) {
    Game game;
    game.Frames(30);
    game.prefs.SetFloat(game::keys::MusicVolume, musicVolume);
    if (muted) {
        game.prefs.SetInt(game::keys::Sound, 1);
        game::ApplyStoredSettings(game.engine);  // as the toggle does
    }
    game.Frames(1);
    return game.Mixed();
}

TEST(MusicHeard, TheStoredMusicVolumeScalesTheMixedMusicAtOnceAndNoneSilencesIt) {
    const std::vector<float> full = MenuMusicAt(1);
    const std::vector<float> half = MenuMusicAt(0.5f);
    const float loud = Rms(full, 0, full.size());
    EXPECT_GT(loud, 0.02f);
    EXPECT_LT(loud, 0.35f);
    ASSERT_EQ(half.size(), full.size());
    for (std::size_t i = 0; i < full.size(); i += 97) ASSERT_NEAR(half[i], full[i] / 2, 1e-4f) << i;
    for (const std::vector<float>& silent : {MenuMusicAt(0), MenuMusicAt(1, true)})
        EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0.0f);
}

TEST(MusicHeard, TheMenusPlayTheirTrackAndALevelItsOwnUnderTheEngineOnceTheFirstFades) {
    Game game;
    std::vector<desktop::VoiceSpec> voices = game.MusicVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].samples, game.bank.Get(*game::content::MusicClip(MusicTrack::Menus)));
    EXPECT_TRUE(voices[0].loop);
    EXPECT_FLOAT_EQ(voices[0].gain, MusicPlayer::MenuLevel);
    // Both tracks are there to be made before the first frame is heard.
    const int made = game.bank.Prepare(desktop::ClipsOfScene(game.engine));
    EXPECT_TRUE(game.bank.Has("MenuMusic", game::content::MusicSeconds(MusicTrack::Menus)));
    EXPECT_TRUE(game.bank.Has("LevelMusic", game::content::MusicSeconds(MusicTrack::Levels)));
    EXPECT_GE(made, 1);

    game.prefs.SetFloat(game::keys::MusicVolume, 0.8f);
    game.engine.LoadScene("InGame");
    game.Frames(3);
    // The menus' track fades out first, at the new music volume.
    voices = game.MusicVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].samples, game.bank.Get(*game::content::MusicClip(MusicTrack::Menus)));
    EXPECT_GT(voices[0].gain, 0.5f * 0.8f * MusicPlayer::MenuLevel);
    EXPECT_LT(voices[0].gain, 0.95f * 0.8f * MusicPlayer::MenuLevel);
    game.Frames(static_cast<int>(MusicPlayer::FadeSeconds * 60) + 1);
    voices = game.MusicVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].samples, game.bank.Get(*game::content::MusicClip(MusicTrack::Levels)));
    EXPECT_FLOAT_EQ(voices[0].gain, 0.8f * MusicPlayer::LevelLevel);
    EXPECT_LT(MusicPlayer::LevelLevel, MusicPlayer::MenuLevel);
    EXPECT_FLOAT_EQ(game.Music(MusicTrack::Levels).spatialBlend, 0);  // as loud anywhere
}

}  // namespace
