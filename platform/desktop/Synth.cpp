#include "desktop/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Math.h"

namespace desktop {

namespace {

constexpr float kTwoPi = 2 * engine::kPi;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Case-sensitive: callers pass text through Lower first and search for lower-case words.
bool Has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// A small deterministic noise source, so every run sounds the same.
class Noise {
public:
    float Next() {
        // A 64-bit linear congruential step that relies on unsigned wrap-around. The high bits are
        // used because the low bits of such a generator repeat after short periods.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // The top 24 bits range from 0 to 2^24 - 1; dividing by 2^23 and subtracting 1 maps them
        // to [-1, 1), and 24 bits fit a float exactly.
        return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 23) - 1.0f;
    }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Lengths in seconds for clips that come without one. The switch has no default label, so a
// compiler can warn when a new kind is not listed.
float DefaultSeconds(ClipKind kind) {
    switch (kind) {
        case ClipKind::Engine:
        case ClipKind::Wind:
        case ClipKind::Brake:
        case ClipKind::Hiss:
        case ClipKind::Whistle:
            return 1.0f;
        case ClipKind::Beep:
            return 0.8f;
        case ClipKind::Crash:
            return 0.9f;
        case ClipKind::Gear:
            return 0.25f;
        case ClipKind::Neutral:
            return 0.3f;
    }
    return 0.3f;
}

// Noise through a one-pole low-pass; `smoothing` near 1 keeps only the low rumble.
void FilteredNoise(std::vector<float>& out, float smoothing, float gain) {
    Noise noise;
    float state = 0;
    for (float& s : out) {
        // Each output keeps `smoothing` of the previous one: at 0.6 a new noise value counts for
        // 0.4, at 0.995 for only 0.005. Strong smoothing leaves little level, which `gain` makes
        // up for, and the clamp catches the peaks.
        state = smoothing * state + (1 - smoothing) * noise.Next();
        s = std::clamp(state * gain, -1.0f, 1.0f);
    }
}

void HighNoise(std::vector<float>& out, float gain) {
    Noise noise;
    float previous = 0;
    for (float& s : out) {
        const float n = noise.Next();
        // The difference between neighbours cancels slow movement and leaves the hiss. It can
        // reach almost 2 in size, so the half keeps the result within `gain`.
        s = (n - previous) * 0.5f * gain;
        previous = n;
    }
}

void Tone(std::vector<float>& out, float frequency, int sampleRate, float gain) {
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = gain * std::sin(kTwoPi * frequency * static_cast<float>(i) /
                                 static_cast<float>(sampleRate));
}

// Exponential fall from the start of the clip: at 25 per second the level is down to about 37 %
// after 0.04 s, at 6 per second after about 0.17 s.
void Decay(std::vector<float>& out, float perSecond, int sampleRate) {
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= std::exp(-perSecond * static_cast<float>(i) / static_cast<float>(sampleRate));
}

// Fades the ends of a one-off sound so it starts and stops without a click.
void FadeEnds(std::vector<float>& out, int sampleRate) {
    // 5 ms at each end, 240 samples at 48000 Hz. The limit of half the buffer keeps the two ramps
    // from overlapping; a one-sample buffer gets no fade, and so no division by zero.
    const std::size_t fade = std::min(out.size() / 2, static_cast<std::size_t>(sampleRate / 200));
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        out[i] *= g;
        out[out.size() - 1 - i] *= g;
    }
}

// How an engine layer sounds by load. On the throttle the cylinders fire hard and unevenly: a
// brighter, louder tone whose cycles differ in strength, a growl. Off it the engine runs smooth
// and quiet, near its fundamental.
struct EngineLoad {
    std::array<float, 6> weights;  // of the fundamental and its harmonics
    float jitter;                  // share by which one cycle's strength differs from the next
    float rms;                     // the clip's loudness
};
constexpr EngineLoad kOnLoad{{1, 0.75f, 0.6f, 0.45f, 0.3f, 0.2f}, 0.35f, 0.3f};
constexpr EngineLoad kOffLoad{{1, 0.35f, 0.12f, 0, 0, 0}, 0, 0.12f};
// Idling, unloaded: a little lumpy, well below the engine under load.
constexpr EngineLoad kIdle{{1, 0.6f, 0.45f, 0.3f, 0.2f, 0.12f}, 0.08f, 0.16f};

// Harmonics of a fundamental that fits a whole number of cycles into the buffer, each cycle at
// its own strength, eased into the next; the last eases back into the first, so the loop has no
// seam.
void EngineLayer(std::vector<float>& out, float fundamental, const EngineLoad& load,
                 int sampleRate) {
    const float seconds = static_cast<float>(out.size()) / static_cast<float>(sampleRate);
    const float cycles = std::max(1.0f, std::round(fundamental * seconds));
    const float f0 = cycles / seconds;
    Noise noise;
    std::vector<float> strength(static_cast<std::size_t>(cycles));
    for (float& s : strength) s = 1 + load.jitter * noise.Next();
    double square = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        const float phase = f0 * t;
        const auto cycle = static_cast<std::size_t>(phase);
        const float a = strength[cycle % strength.size()];
        const float b = strength[(cycle + 1) % strength.size()];
        const float ease = 0.5f - 0.5f * std::cos(engine::kPi * (phase - std::floor(phase)));
        float v = 0;
        for (std::size_t h = 0; h < load.weights.size(); ++h)
            v += load.weights[h] * std::sin(kTwoPi * f0 * static_cast<float>(h + 1) * t);
        out[i] = v * (a + (b - a) * ease);
        square += static_cast<double>(out[i]) * out[i];
    }
    const auto rms = static_cast<float>(std::sqrt(square / static_cast<double>(out.size())));
    if (rms > 0)
        for (float& v : out) v = std::clamp(v * load.rms / rms, -1.0f, 1.0f);
}

// Fundamental in Hz for an engine clip, from a name already in lower case. The first match wins,
// so a name with both "idle" and "low" gives 32.
float EngineFundamental(const std::string& name) {
    if (Has(name, "idle")) return 32;
    if (Has(name, "low")) return 48;
    if (Has(name, "high")) return 80;
    return 40;
}

void Beeper(std::vector<float>& out, int sampleRate) {
    Tone(out, 1000, sampleRate, 0.5f);
    // On for the first half of the clip, so a looping beeper beeps once a loop.
    for (std::size_t i = out.size() / 2; i < out.size(); ++i) out[i] = 0;
}

void Clunk(std::vector<float>& out, int sampleRate) {
    Tone(out, 70, sampleRate, 0.8f);
    Noise noise;
    // A burst of noise over the first 10 ms gives the strike its attack. It is added before Decay,
    // so it fades along with the tone.
    for (std::size_t i = 0; i < out.size() && i < static_cast<std::size_t>(sampleRate / 100); ++i)
        out[i] += 0.5f * noise.Next();
    Decay(out, 25, sampleRate);
}

}  // namespace

// The order of the tests decides for names that hold several words: "GearCrash" is a Crash and
// "EngineWind" an Engine. Move a test and such names change their sound.
ClipKind KindOfClip(std::string_view clipName) {
    const std::string name = Lower(clipName);
    if (Has(name, "engine")) return ClipKind::Engine;
    if (Has(name, "wind")) return ClipKind::Wind;
    if (Has(name, "brake")) return ClipKind::Brake;
    if (Has(name, "beep")) return ClipKind::Beep;
    if (Has(name, "crash") || Has(name, "blowout")) return ClipKind::Crash;
    if (Has(name, "gear")) return ClipKind::Gear;
    if (Has(name, "turbo") || Has(name, "whistle")) return ClipKind::Whistle;
    if (Has(name, "nitrous") || Has(name, "hiss")) return ClipKind::Hiss;
    return ClipKind::Neutral;
}

std::vector<float> SynthesiseClip(std::string_view clipName, float seconds, int sampleRate) {
    const ClipKind kind = KindOfClip(clipName);
    if (seconds <= 0) seconds = DefaultSeconds(kind);
    const auto count = static_cast<std::size_t>(std::max(1.0f, seconds * sampleRate));
    std::vector<float> out(count, 0.0f);
    switch (kind) {
        case ClipKind::Engine: {
            const std::string name = Lower(clipName);
            const EngineLoad& load = Has(name, "idle")  ? kIdle
                                     : Has(name, "off") ? kOffLoad
                                                        : kOnLoad;
            EngineLayer(out, EngineFundamental(name), load, sampleRate);
            break;
        }
        case ClipKind::Wind:
            FilteredNoise(out, 0.995f, 12);
            break;
        case ClipKind::Brake:
            HighNoise(out, 0.6f);
            break;
        case ClipKind::Hiss:
            HighNoise(out, 0.4f);
            break;
        case ClipKind::Beep:
            Beeper(out, sampleRate);
            break;
        case ClipKind::Crash:
            FilteredNoise(out, 0.6f, 2.5f);
            Decay(out, 6, sampleRate);
            FadeEnds(out, sampleRate);
            break;
        case ClipKind::Gear:
            Clunk(out, sampleRate);
            FadeEnds(out, sampleRate);
            break;
        case ClipKind::Whistle:
            Tone(out, 2400, sampleRate, 0.25f);
            break;
        case ClipKind::Neutral:
            Tone(out, 440, sampleRate, 0.3f);
            FadeEnds(out, sampleRate);
            break;
    }
    return out;
}

}  // namespace desktop
