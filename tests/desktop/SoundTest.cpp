#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "../engine/EngineFixture.h"
#include "Wav.h"
#include "desktop/Mixer.h"
#include "desktop/Recorder.h"
#include "desktop/Sound.h"
#include "desktop/Synth.h"
#include "engine/audio/Audio.h"
#include "kit/VehicleSettings.h"

namespace {

// Low enough to keep the clips small. Half a second is exactly 4000 samples, while a sixtieth is
// 133 1/3, which the recorder test needs to show that fractions carry over.
constexpr int kRate = 8000;

// Gives 0 for an empty clip, so a lower bound on the peak also fails when nothing was synthesised.
float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(Synth, ClipNamesPickTheirKindInAnyCase) {
    using desktop::ClipKind;
    const struct {
        const char* name;
        ClipKind kind;
    } cases[] = {
        {"BusEngineIdle", ClipKind::Engine},
        {"engineHigh", ClipKind::Engine},
        {"Wind", ClipKind::Wind},
        {"BrakeSqueal", ClipKind::Brake},
        {"ReverseBeep", ClipKind::Beep},
        {"Crash2", ClipKind::Crash},
        {"Blowout1", ClipKind::Crash},
        {"GearShift3", ClipKind::Gear},
        {"TurboWhistle", ClipKind::Whistle},
        {"NitrousHiss", ClipKind::Hiss},
        {"Horn", ClipKind::Neutral},
        {"", ClipKind::Neutral},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop::KindOfClip(c.name), c.kind);
        // Half a second at 8000 samples a second gives 4000 samples, whatever the kind of clip.
        const std::vector<float> samples = desktop::SynthesiseClip(c.name, 0.5f, kRate);
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(kRate / 2));
        EXPECT_GT(Peak(samples), 0.05f);
        EXPECT_LE(Peak(samples), 1.0f);
        EXPECT_EQ(samples, desktop::SynthesiseClip(c.name, 0.5f, kRate));  // the same every run
    }
    // A clip of length zero still gets a sound: 0.3 s, or 2400 samples.
    EXPECT_EQ(desktop::SynthesiseClip("Horn", 0, kRate).size(),
              static_cast<std::size_t>(0.3f * kRate));
}

TEST(Synth, EngineLayersLoopWithoutAJump) {
    for (const char* name : {"BusEngineIdle", "BusEngineLow", "BusEngineHigh", "BusEngineLowOff",
                             "BusEngineHighOff"}) {
        SCOPED_TRACE(name);
        const std::vector<float> s = desktop::SynthesiseClip(name, 0.73f, kRate);
        // Across the loop point the signal moves no more than between neighbours inside it.
        float largestStep = 0;
        for (std::size_t i = 1; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 1.01f);
    }
}

float Rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double square = 0;
    for (std::size_t i = from; i < from + count; ++i) square += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(square / static_cast<double>(count)));
}

// How unevenly the engine fires: the spread of the loudness from one eighth of a second to the
// next (a whole number of an engine layer's cycles), as a share of the mean.
float Roughness(const std::vector<float>& s) {
    const std::size_t window = kRate / 8;
    std::vector<float> levels;
    for (std::size_t from = 0; from + window <= s.size(); from += window)
        levels.push_back(Rms(s, from, window));
    float mean = 0, spread = 0;
    for (float l : levels) mean += l / static_cast<float>(levels.size());
    for (float l : levels) spread += (l - mean) * (l - mean) / static_cast<float>(levels.size());
    return std::sqrt(spread) / mean;
}

// Under load an engine layer is clearly louder and rougher than the same layer off the throttle,
// so the cross-fade by throttle is heard.
TEST(Synth, OnTheThrottleAnEngineLayerIsLouderAndRougherThanOffIt) {
    for (const char* layer : {"BusEngineLow", "BusEngineHigh"}) {
        SCOPED_TRACE(layer);
        const std::vector<float> on = desktop::SynthesiseClip(layer, 2, kRate);
        const std::vector<float> off =
            desktop::SynthesiseClip(std::string(layer) + "Off", 2, kRate);
        EXPECT_GT(Rms(on, 0, on.size()), 2 * Rms(off, 0, off.size()));
        EXPECT_GT(Roughness(on), 0.04f);
        EXPECT_LT(Roughness(off), 0.01f);
    }
}

// A flat signal reads the same at any position, so a mixed sample shows the gain directly.
desktop::Samples Constant(float value, std::size_t count) {
    return std::make_shared<const std::vector<float>>(count, value);
}

// Draws the next stretch from the mixer. Voices move on by what was drawn, so consecutive calls
// continue one another.
std::vector<float> Mix(desktop::Mixer& mixer, int count) {
    std::vector<float> out(static_cast<std::size_t>(count), 0.0f);
    mixer.Mix(out.data(), count);
    return out;
}

TEST(Mixer, VoicesPlayWithGainRateAndLoop) {
    desktop::Mixer mixer(kRate);
    desktop::MixFrame frame;
    // The values are the source's number, samples, gain, rate, loop flag and start in seconds. The
    // number is what ties a voice to the same source in a later frame.
    frame.voices.push_back({1, Constant(0.5f, 100), 0.4f, 1, false, 0});
    // At rate 2 the 100 samples last for 50 output samples, so the first mix below runs through
    // them twice.
    frame.voices.push_back({2, Constant(0.25f, 100), 1, 2, true, 0});
    mixer.Update(frame);
    std::vector<float> out = Mix(mixer, 100);
    // New voices start at their full gain without a fade: 0.5 * 0.4 + 0.25 = 0.45.
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.4f + 0.25f);
    // The looping voice at double rate wrapped around; the other plays to its end and stops.
    EXPECT_EQ(mixer.voiceCount(), 2);
    // The first voice used its last sample at the end of the previous mix, but is dropped only
    // during this one. That is why the count was still 2 before and is 1 after.
    out = Mix(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_EQ(mixer.voiceCount(), 1);

    // A looping voice has no end of its own, so its absence from the frame must be enough to
    // remove it.
    mixer.Update({});  // the source stopped playing
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(Mixer, ASourceKeepsItsPositionUnlessTheGameRestartsIt) {
    desktop::Mixer mixer(kRate);
    std::vector<float> ramp(kRate);
    // Each sample holds its own index, so a mixed value tells which position was read.
    std::iota(ramp.begin(), ramp.end(), 0.0f);
    const desktop::Samples clip = std::make_shared<const std::vector<float>>(ramp);
    desktop::MixFrame frame;
    frame.voices.push_back({7, clip, 1, 1, false, 0.5});  // starts where the game says
    mixer.Update(frame);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], kRate / 2);
    frame.voices[0].startSeconds = 0.51;  // the game's clock moved on; the mixer keeps its own
    mixer.Update(frame);
    // The new start time of 0.51 s would be sample 4080. Getting 4001 shows that the voice went on
    // from where the last mix left it.
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], kRate / 2 + 1);
    // A start time that moves backwards is taken as a restart, unlike the small step forward
    // above.
    frame.voices[0].startSeconds = 0;  // Play() again
    mixer.Update(frame);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0);
}

// A loop's clock wrapping from its end to its start is not a restart: the voice, which loops by
// itself, plays on from where it is; the game starting it again mid-clip is one.
TEST(Mixer, ALoopWrappingRoundKeepsItsPositionButARestartMidClipIsHeard) {
    desktop::Mixer mixer(kRate);
    std::vector<float> ramp(kRate);
    std::iota(ramp.begin(), ramp.end(), 0.0f);
    const desktop::Samples clip = std::make_shared<const std::vector<float>>(ramp);
    desktop::MixFrame frame;
    frame.voices.push_back({7, clip, 1, 1, true, 0.98});
    mixer.Update(frame);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.98f * kRate);
    frame.voices[0].startSeconds = 0.01;  // wrapped, a little behind the voice's own clock
    mixer.Update(frame);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.98f * kRate + 1);
    frame.voices[0].startSeconds = 0.5;
    mixer.Update(frame);
    frame.voices[0].startSeconds = 0;  // Play() again
    mixer.Update(frame);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0);
}

TEST(Mixer, OneShotsPlayOnceFromTheStartOnTopOfTheSource) {
    desktop::Mixer mixer(kRate);
    desktop::MixFrame frame;
    // The loop flag and the start at 2 s, far past the end of a 4-sample clip, are both set to
    // show that a one-shot ignores them.
    frame.oneShots.push_back({3, Constant(0.5f, 4), 1, 1, true, 2});
    mixer.Update(frame);
    mixer.Update({});  // one-shots outlive the frame that started them
    EXPECT_FLOAT_EQ(Mix(mixer, 4)[3], 0.5f);
    // The clip ended with the previous mix. Silence here proves that it did not loop.
    EXPECT_EQ(Mix(mixer, 4)[0], 0);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(Mixer, GainChangesRampInsteadOfJumping) {
    desktop::Mixer mixer(kRate);
    desktop::MixFrame frame;
    frame.voices.push_back({1, Constant(1, kRate), 0, 1, true, 0});
    mixer.Update(frame);
    // The voice already exists with gain 0 from the first Update, so this is a change to ramp. A
    // voice first seen with gain 1 would start at 1.
    frame.voices[0].gain = 1;
    mixer.Update(frame);
    // 8000 / 50 is 160 samples, or 20 ms, by the end of which the ramp must have arrived.
    const std::vector<float> out = Mix(mixer, kRate / 50);
    EXPECT_LT(out[0], 0.05f);
    EXPECT_FLOAT_EQ(out.back(), 1);
}

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "desktop_" + name;
}

TEST(SoundRecorder, FramesAreRecordedForTheirGameTimeAsClipped16BitSamples) {
    const std::string path = TempPath("record.wav");
    {
        desktop::SoundRecorder recorder(kRate);
        std::string error;
        ASSERT_TRUE(recorder.Open(path, error)) << error;
        desktop::MixFrame frame;
        frame.voices.push_back({1, Constant(0.5f, kRate), 1, 1, true, 0});
        // Three frames of a sixtieth: 133 1/3 samples each, none lost to rounding.
        for (int i = 0; i < 3; ++i) recorder.Record(frame, 1.0 / 60);
        // 0.5 * 4 gives 2.0, twice what a 16-bit sample can hold.
        frame.voices[0].gain = 4;  // far over full scale
        recorder.Record(frame, 0.1);
        // Three sixtieths make 0.05 s, or 400 samples; cutting each frame to 133 would give 399.
        // The last frame of 0.1 s adds 800.
        EXPECT_EQ(recorder.sampleCount(), 400u + 800u);
        // Closing comes before the read because ReadWav rejects a file whose header sizes do not
        // match its bytes.
        ASSERT_TRUE(recorder.Close(error)) << error;
    }
    const desktoptest::Wav wav = desktoptest::ReadWav(path);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.sampleRate, kRate);
    ASSERT_EQ(wav.samples.size(), 1200u);
    EXPECT_NEAR(wav.samples[0], 0.5f, 1e-4f);
    // The last sample before the louder frame, so the new gain must not reach back into it.
    EXPECT_NEAR(wav.samples[399], 0.5f, 1e-4f);
    EXPECT_NEAR(wav.samples.back(), 32767.0f / 32768, 1e-6f);  // clipped, not wrapped
    // Clipping is symmetric: the lowest value is -32767, not the -32768 the type could hold.
    EXPECT_EQ(desktop::ToPcm16(-7), -32767);
}

TEST(SoundRecorder, AFileThatCannotBeCreatedIsReported) {
    desktop::SoundRecorder recorder(kRate);
    std::string error;
    EXPECT_FALSE(recorder.Open(TempPath("no/such/dir/x.wav"), error));
    EXPECT_NE(error.find("cannot write the sound recording"), std::string::npos) << error;
    recorder.Record({}, 1);  // a recorder that did not open records nothing, and says so
    EXPECT_EQ(recorder.sampleCount(), 0u);
    // Closing a recorder that never opened succeeds, so the failure is reported once, by Open.
    EXPECT_TRUE(recorder.Close(error));
}

// The game's audio sources as the window hears them.
struct SoundSceneTest : enginetest::EngineFixture, ::testing::Test {
    // Declared before the scene, which is constructed from it. Tests also query the bank directly
    // to see which clips the scene made.
    desktop::ClipBank bank{kRate};
    desktop::SoundScene scene{bank};
    // Both pointers are set when the scene is built and belong to its objects, so they are null
    // until SetUp has run a frame.
    engine::AudioSource* engineSound = nullptr;
    engine::AudioSource* horn = nullptr;

    void SetUp() override {
        engine.RegisterScene("Level", [this](engine::Engine& e) {
            engine::Object& bus = e.CreateObject("Bus");
            engineSound = &bus.AddComponent<engine::AudioSource>();
            engineSound->clip =
                std::make_shared<const engine::AudioClip>(engine::AudioClip{"BusEngineIdle", 1});
            engineSound->loop = true;
            engineSound->volume = 0.5f;
            engineSound->pitch = 1.5f;
            engineSound->spatialBlend = 0;
            bus.AddComponent<engine::AudioLowPassFilter>().cutoffFrequency = 900;
            horn = &e.CreateObject("Horn").AddComponent<engine::AudioSource>();
            horn->playOnAwake = false;
            horn->transform().SetPosition({0, 0, 40});
            horn->minDistance = 10;
        });
        engine.LoadScene(0);
        Frames(1);
    }
};

TEST_F(SoundSceneTest, PlayingSourcesBecomeVoicesWithTheMasterVolume) {
    desktop::MixFrame frame = scene.Capture(engine, {});
    ASSERT_EQ(frame.voices.size(), 1u);
    const desktop::VoiceSpec& voice = frame.voices[0];
    EXPECT_FLOAT_EQ(voice.gain, 0.5f);
    EXPECT_FLOAT_EQ(voice.rate, 1.5f);
    EXPECT_TRUE(voice.loop);
    EXPECT_FLOAT_EQ(voice.lowPassHz, 900);
    EXPECT_EQ(voice.samples, bank.Get("BusEngineIdle", 1));  // synthesised once
    EXPECT_EQ(voice.samples->size(), static_cast<std::size_t>(kRate));

    engine.audioListener().volume = 0;  // the sound toggle
    EXPECT_FLOAT_EQ(scene.Capture(engine, {}).voices[0].gain, 0);
    engine.audioListener().volume = 1;
    engineSound->mute = true;
    EXPECT_FLOAT_EQ(scene.Capture(engine, {}).voices[0].gain, 0);
    engineSound->Stop();
    EXPECT_TRUE(scene.Capture(engine, {}).voices.empty());
}

TEST_F(SoundSceneTest, OneShotsAreHandedOverOnceWithDistanceAttenuation) {
    const auto clunk =
        std::make_shared<const engine::AudioClip>(engine::AudioClip{"GearShift1", 0.3f});
    horn->PlayOneShot(clunk);
    desktop::MixFrame frame = scene.Capture(engine, {});
    ASSERT_EQ(frame.oneShots.size(), 1u);
    EXPECT_EQ(frame.oneShots[0].samples->size(), static_cast<std::size_t>(0.3f * kRate));
    EXPECT_FLOAT_EQ(frame.oneShots[0].gain, 10.0f / 40);  // 3D: min distance over distance
    EXPECT_FALSE(frame.oneShots[0].loop);
    // Capture takes the pending one-shots with it, so a frame that is thrown away loses them.
    EXPECT_TRUE(scene.Capture(engine, {}).oneShots.empty());
    horn->PlayOneShot(clunk);
    // The listener is now 5 from the horn, inside its minimum distance of 10. The gain stops at 1
    // instead of rising to 10 / 5.
    EXPECT_FLOAT_EQ(scene.Capture(engine, {0, 0, 35}).oneShots.at(0).gain, 1);
}

TEST_F(SoundSceneTest, EveryClipTheSceneCanPlayIsMadeBeforeItPlays) {
    auto& settings = kit::VehicleSettings::Of(engine);
    settings.crashClips = {
        std::make_shared<const engine::AudioClip>(engine::AudioClip{"Crash9", 0.2f}), nullptr};
    settings.turboClip = nullptr;  // a vehicle without a turbo
    const int made = bank.Prepare(desktop::ClipsOfScene(engine));
    EXPECT_TRUE(bank.Has("BusEngineIdle", 1));  // a source's clip
    EXPECT_TRUE(bank.Has("Crash9", 0.2f));      // the shared settings' lists
    EXPECT_TRUE(bank.Has("GearShift2", 0.3f));
    EXPECT_TRUE(bank.Has("Wind", 4.0f));
    EXPECT_FALSE(bank.Has("TurboWhistle", 2.0f));
    EXPECT_EQ(made, bank.size());
    EXPECT_EQ(bank.Prepare(desktop::ClipsOfScene(engine)), 0);  // kept, not made again

    // Playing them later makes nothing new: the crash is the clip made ahead.
    const int before = bank.size();
    horn->PlayOneShot(settings.crashClips[0]);
    const desktop::MixFrame frame = scene.Capture(engine, {});
    ASSERT_EQ(frame.oneShots.size(), 1u);
    EXPECT_EQ(frame.oneShots[0].samples, bank.Get("Crash9", 0.2f));
    EXPECT_EQ(bank.size(), before);
}

}  // namespace
