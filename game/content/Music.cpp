#include "game/content/Music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Scenes.h"
#include "game/menus/GameSettings.h"

namespace game::content {

namespace {

constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;
constexpr float kPeak = 0.7f;  // the loudest sample of a track, before the source's volume

// A note by its MIDI number (60 is middle C), from `beat` for `beats`, both counted from the
// track's start.
struct Note {
    float beat;
    float beats;
    int pitch;
};

// A bar's chord: its root in the bass's octave and its three notes in the pad's.
struct Chord {
    int root;
    int notes[3];
};

struct Score {
    float tempo;  // beats a minute
    Chord chords[kBars];
    std::span<const Note> lead;
    float bassSteps;  // bass notes a beat: 1 walks, 2 drives
    float shaker;     // loudness of a soft noise on the off-beats; 0 for none
};

constexpr Chord C{36, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {59, 62, 67}};

// The menus: a slow I-vi-IV-V in C major, the lead singing over it.
constexpr Note kMenuLead[] = {
    {0, 1, 76},        {1, 1, 79},        {2, 0.5f, 81}, {2.5f, 0.5f, 79}, {3, 1, 76},
    {4, 1, 72},        {5, 1, 76},        {6, 2, 74},    {8, 1, 77},       {9, 1, 81},
    {10, 0.5f, 79},    {10.5f, 0.5f, 77}, {11, 1, 76},   {12, 1.5f, 74},   {13.5f, 0.5f, 76},
    {14, 1, 74},       {15, 1, 71},       {16, 1, 76},   {17, 1, 79},      {18, 1.5f, 84},
    {19.5f, 0.5f, 83}, {20, 1, 81},       {21, 1, 79},   {22, 2, 76},      {24, 0.5f, 77},
    {24.5f, 0.5f, 79}, {25, 1, 81},       {26, 1, 79},   {27, 1, 77},      {28, 2, 74},
    {30, 1, 71},
};

// The levels: the same four chords turned to A minor, quicker, the bass driving in eighths.
constexpr Note kLevelLead[] = {
    {0, 0.5f, 69},     {0.5f, 0.5f, 72}, {1, 1, 76},        {2, 0.5f, 74},     {2.5f, 0.5f, 72},
    {3, 1, 76},        {4, 1, 77},       {5, 0.5f, 76},     {5.5f, 0.5f, 74},  {6, 2, 72},
    {8, 1, 79},        {9, 0.5f, 76},    {9.5f, 0.5f, 79},  {10, 1, 84},       {11, 1, 83},
    {12, 1, 74},       {13, 1, 79},      {14, 1, 71},       {15, 1, 74},       {16, 0.5f, 76},
    {16.5f, 0.5f, 81}, {17, 0.5f, 79},   {17.5f, 0.5f, 76}, {18, 1, 81},       {19, 1, 84},
    {20, 1, 81},       {21, 0.5f, 79},   {21.5f, 0.5f, 77}, {22, 2, 76},       {24, 0.5f, 76},
    {24.5f, 0.5f, 79}, {25, 1, 84},      {26, 0.5f, 83},    {26.5f, 0.5f, 79}, {27, 1, 76},
    {28, 1, 74},       {29, 1, 71},      {30, 1.5f, 74},
};

const Score& ScoreOf(MusicTrack track) {
    static const Score menus{96, {C, Am, F, G, C, Am, F, G}, kMenuLead, 1, 0};
    static const Score levels{116, {Am, F, C, G, Am, F, C, G}, kLevelLead, 2, 0.025f};
    return track == MusicTrack::Levels ? levels : menus;
}

float Hz(int pitch) {
    return 440.0f * std::exp2(static_cast<float>(pitch - 69) / 12);
}

// 0 to 1 and back over a note `length` seconds long: a rise of `attack`, a fall of `release` at
// its end, so no note starts or stops with a click.
float Gate(float t, float length, float attack, float release) {
    if (t < 0 || t >= length) return 0;
    return std::min({1.0f, t / attack, (length - t) / release});
}

// Sums a note into `out` from sample `first`, with `voice(t)` its waveform at t seconds in.
template <typename Voice>
void Play(std::vector<float>& out, int sampleRate, float start, float length, Voice voice) {
    const auto first = static_cast<std::size_t>(start * static_cast<float>(sampleRate));
    const auto count = static_cast<std::size_t>(length * static_cast<float>(sampleRate));
    const float dt = 1.0f / static_cast<float>(sampleRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i)
        out[first + i] += voice(static_cast<float>(i) * dt);
}

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Soft strings: each note twice, a hair apart, swelling in and out over the bar.
void AddPad(std::vector<float>& out, int rate, const Chord& chord, float start, float length) {
    for (int pitch : chord.notes) {
        const float f = Hz(pitch);
        Play(out, rate, start, length, [=](float t) {
            const float tone = std::sin(kTau * f * 0.998f * t) + std::sin(kTau * f * 1.002f * t);
            return 0.05f * tone * Gate(t, length, 0.35f, 0.35f);
        });
    }
}

// A round plucked bass: the fundamental and a little octave, dying away.
void AddBass(std::vector<float>& out, int rate, int pitch, float start, float length) {
    const float f = Hz(pitch);
    Play(out, rate, start, length, [=](float t) {
        const float tone = std::sin(kTau * f * t) + 0.3f * std::sin(2 * kTau * f * t);
        return 0.3f * tone * std::exp(-t / 0.4f) * Gate(t, length, 0.006f, 0.03f);
    });
}

// A mellow lead: a few soft harmonics, a slight vibrato once the note has sounded.
void AddLead(std::vector<float>& out, int rate, int pitch, float start, float length) {
    const float f = Hz(pitch);
    Play(out, rate, start, length, [=](float t) {
        const float vibrato = 0.003f * std::min(1.0f, t / 0.3f) * std::sin(kTau * 5.5f * t);
        const float phase = kTau * f * t * (1 + vibrato);
        const float tone =
            std::sin(phase) + 0.25f * std::sin(2 * phase) + 0.1f * std::sin(3 * phase);
        const float swell = 0.7f + 0.3f * std::exp(-t / 0.15f);
        return 0.16f * tone * swell * Gate(t, length, 0.015f, 0.08f);
    });
}

// A soft brush on each off-beat: noise from a fixed seed, its highs kept.
void AddShaker(std::vector<float>& out, int rate, float loudness, float start) {
    std::uint32_t seed = 0x2545f491u ^ static_cast<std::uint32_t>(start * 1000);
    float last = 0;
    Play(out, rate, start, 0.06f, [&](float t) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) * 2 - 1;
        const float high = noise - last;
        last = noise;
        return loudness * high * std::exp(-t / 0.015f) * Gate(t, 0.06f, 0.002f, 0.01f);
    });
}

}  // namespace

float MusicSeconds(MusicTrack track) {
    return kBars * kBeatsPerBar * 60.0f / ScoreOf(track).tempo;
}

std::vector<float> ComposeMusic(MusicTrack track, int sampleRate) {
    const Score& score = ScoreOf(track);
    const float beat = 60.0f / score.tempo;
    std::vector<float> out(
        static_cast<std::size_t>(MusicSeconds(track) * static_cast<float>(sampleRate)), 0.0f);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = score.chords[bar];
        const float barStart = static_cast<float>(bar * kBeatsPerBar) * beat;
        AddPad(out, sampleRate, chord, barStart, kBeatsPerBar * beat);
        const float step = beat / score.bassSteps;
        const int steps = static_cast<int>(kBeatsPerBar * score.bassSteps);
        for (int i = 0; i < steps; ++i) {
            // The fifth above on the third beat (and its off-beat), the root elsewhere.
            const bool fifth = i * kBeatsPerBar / steps == 2;
            AddBass(out, sampleRate, chord.root + (fifth ? 7 : 0),
                    barStart + static_cast<float>(i) * step, step);
        }
        if (score.shaker > 0)
            for (int b = 0; b < kBeatsPerBar; ++b)
                AddShaker(out, sampleRate, score.shaker,
                          barStart + (static_cast<float>(b) + 0.5f) * beat);
    }
    for (const Note& note : score.lead)
        AddLead(out, sampleRate, note.pitch, note.beat * beat, note.beats * beat);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    if (peak > 0)
        for (float& s : out) s *= kPeak / peak;
    return out;
}

engine::AudioClipRef MusicClip(MusicTrack track) {
    auto make = [](MusicTrack t, const char* name) {
        return std::make_shared<const engine::AudioClip>(engine::AudioClip{
            name, MusicSeconds(t), [t](int sampleRate) { return ComposeMusic(t, sampleRate); }});
    };
    static const engine::AudioClipRef menus = make(MusicTrack::Menus, "MenuMusic");
    static const engine::AudioClipRef levels = make(MusicTrack::Levels, "LevelMusic");
    return track == MusicTrack::Levels ? levels : menus;
}

void MusicPlayer::Awake() {
    for (MusicTrack track : {MusicTrack::Menus, MusicTrack::Levels}) {
        auto& source = gameObject().AddComponent<engine::AudioSource>();
        source.clip = MusicClip(track);
        source.playOnAwake = false;
        source.loop = true;
        source.spatialBlend = 0;
        (track == MusicTrack::Levels ? levels_ : menus_) = &source;
    }
}

const engine::AudioSource* MusicPlayer::source(MusicTrack track) const {
    return (track == MusicTrack::Levels ? levels_ : menus_).get();
}

engine::AudioSource& MusicPlayer::Source(MusicTrack track) {
    return *(track == MusicTrack::Levels ? levels_ : menus_);
}

// The source's volume for a track at the stored music volume.
float MusicPlayer::VolumeOf(MusicTrack track) const {
    const float level = track == MusicTrack::Levels ? LevelLevel : MenuLevel;
    return StoredMusicVolume(engine().prefs()) * level;
}

void MusicPlayer::Update() {
    if (!menus_ || !levels_) return;
    const std::string& scene = engine().activeScene().name;
    const bool level = scene == scenes::InGame || scene == scenes::InGameSample;
    const MusicTrack wanted = level ? MusicTrack::Levels : MusicTrack::Menus;
    const MusicTrack other = level ? MusicTrack::Menus : MusicTrack::Levels;
    engine::AudioSource& fading = Source(other);
    if (fading.isPlaying()) {
        fade_ -= time().unscaledDeltaTime / FadeSeconds;
        fading.volume = std::max(fade_, 0.0f) * VolumeOf(other);
        if (fade_ > 0) return;
        fading.Stop();
    }
    fade_ = 1;
    engine::AudioSource& playing = Source(wanted);
    playing.volume = VolumeOf(wanted);
    if (!playing.isPlaying()) playing.Play();
}

}  // namespace game::content
