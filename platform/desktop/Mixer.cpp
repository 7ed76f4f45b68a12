#include "desktop/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace desktop {

namespace {

constexpr double kRestartJump = 0.05;  // s the game's position may fall back before a restart
constexpr float kRampSeconds = 0.01f;
constexpr float kMaxRate = 4;

float OnePoleAlpha(float cutoffHz, int sampleRate) {
    return 1.0f - std::exp(-2 * engine::kPi * cutoffHz / static_cast<float>(sampleRate));
}

}  // namespace

Mixer::Voice Mixer::Start(const VoiceSpec& spec, bool oneShot) const {
    Voice voice;
    voice.spec = spec;
    voice.spec.loop = voice.spec.loop && !oneShot;
    voice.position = oneShot ? 0 : spec.startSeconds * sampleRate_;
    voice.lastStart = spec.startSeconds;
    voice.gain = spec.gain;
    voice.oneShot = oneShot;
    voice.seen = true;
    return voice;
}

void Mixer::Update(const MixFrame& frame) {
    for (Voice& voice : voices_) voice.seen = voice.oneShot;
    for (const VoiceSpec& spec : frame.voices) {
        if (!spec.samples || spec.samples->empty()) continue;
        auto it = std::find_if(voices_.begin(), voices_.end(), [&spec](const Voice& v) {
            return !v.oneShot && v.spec.id == spec.id && v.spec.samples == spec.samples;
        });
        if (it == voices_.end()) {
            voices_.push_back(Start(spec, false));
            continue;
        }
        if (spec.startSeconds + kRestartJump < it->lastStart)
            it->position = spec.startSeconds * sampleRate_;
        it->lastStart = spec.startSeconds;
        it->spec = spec;
        it->seen = true;
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.seen; });
    for (const VoiceSpec& spec : frame.oneShots)
        if (spec.samples && !spec.samples->empty()) voices_.push_back(Start(spec, true));
}

void Mixer::Mix(float* out, int count) {
    std::erase_if(voices_, [&](Voice& voice) { return !MixVoice(voice, out, count); });
}

float Mixer::Filter(Voice& voice, float sample) const {
    if (voice.spec.lowPassHz > 0) {
        voice.lowState +=
            OnePoleAlpha(voice.spec.lowPassHz, sampleRate_) * (sample - voice.lowState);
        sample = voice.lowState;
    }
    if (voice.spec.highPassHz > 0) {
        voice.highState +=
            OnePoleAlpha(voice.spec.highPassHz, sampleRate_) * (sample - voice.highState);
        sample -= voice.highState;
    }
    return sample;
}

bool Mixer::MixVoice(Voice& voice, float* out, int count) const {
    const std::vector<float>& samples = *voice.spec.samples;
    const auto size = static_cast<double>(samples.size());
    const double rate = std::clamp(static_cast<double>(voice.spec.rate), 0.0, double{kMaxRate});
    const float ramp = 1.0f / (kRampSeconds * static_cast<float>(sampleRate_));
    for (int i = 0; i < count; ++i) {
        if (voice.position >= size) {
            if (!voice.spec.loop) return false;
            voice.position = std::fmod(voice.position, size);
        }
        const auto index = static_cast<std::size_t>(voice.position);
        const double frac = voice.position - static_cast<double>(index);
        const std::size_t next =
            index + 1 < samples.size() ? index + 1 : (voice.spec.loop ? 0 : index);
        const float sample = static_cast<float>(samples[index] * (1 - frac) + samples[next] * frac);
        voice.gain += std::clamp(voice.spec.gain - voice.gain, -ramp, ramp);
        out[i] += voice.gain * Filter(voice, sample);
        voice.position += rate;
    }
    return true;
}

}  // namespace desktop
