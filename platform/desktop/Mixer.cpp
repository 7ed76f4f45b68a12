/*
 * Keeps a list of playing voices and sums them into a mono buffer. Update matches the list to what
 * the game reports for a frame: it starts, refreshes, restarts or drops voices. Mix then moves
 * each voice through its clip by its own clock, with filters and a gain ramp, and removes those
 * that have ended. Both change the same list without a lock, so callers must keep them from
 * running at once.
 */
#include "desktop/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace desktop {

namespace {

constexpr double kRestartJump = 0.05;  // s the game's position may fall back before a restart
constexpr float kRampSeconds = 0.01f;
constexpr float kMaxRate = 4;

constexpr double kWrapWindow = 0.25;  // s either side of a loop's end its clock wraps within

// Whether the game started the source again: its position fell back, and not by a looping clip
// wrapping round from its end to its start, which the voice does by itself.
bool Restarted(double lastStart, const VoiceSpec& cue, int sampleRate) {
    // Small steps back are jitter: after 2.0, a start of 1.97 plays on, while 1.9 restarts.
    if (cue.startSeconds + kRestartJump >= lastStart) return false;
    if (!cue.loop) return true;
    const double length = static_cast<double>(cue.samples->size()) / sampleRate;
    // For a clip of 3 s, going from 2.9 to 0.1 is a wrap, while going from 1.5 to 0.1 is a
    // restart.
    return lastStart < length - kWrapWindow || cue.startSeconds > kWrapWindow;
}

// The share of the gap to the input that a one-pole filter closes per sample: about 0.12 for 1000
// Hz at a rate of 48000.
float OnePoleAlpha(float cutoffHz, int sampleRate) {
    return 1.0f - std::exp(-2 * engine::kPi * cutoffHz / static_cast<float>(sampleRate));
}

}  // namespace

Mixer::Voice Mixer::Start(const VoiceSpec& cue, bool oneShot) const {
    Voice voice;
    voice.cue = cue;
    voice.cue.loop = voice.cue.loop && !oneShot;
    // One-shots play from the beginning, whatever start the cue gives, and never loop, so they are
    // sure to end.
    voice.position = oneShot ? 0 : cue.startSeconds * sampleRate_;
    voice.lastStart = cue.startSeconds;
    // Starts at full gain, so a sound's attack is not softened by the ramp.
    voice.gain = cue.gain;
    voice.oneShot = oneShot;
    voice.seen = true;
    return voice;
}

void Mixer::Update(const MixFrame& frame) {
    // One-shots are not reported again, so they count as seen and play to their end. Other voices
    // have to be found in this frame's list to survive.
    for (Voice& voice : voices_) voice.seen = voice.oneShot;
    for (const VoiceSpec& cue : frame.voices) {
        if (!cue.samples || cue.samples->empty()) continue;
        // The clip has to match as well as the source, so a source that changes its clip gets a
        // new voice and the old one is dropped.
        auto it = std::find_if(voices_.begin(), voices_.end(), [&cue](const Voice& v) {
            return !v.oneShot && v.cue.id == cue.id && v.cue.samples == cue.samples;
        });
        if (it == voices_.end()) {
            voices_.push_back(Start(cue, false));
            continue;
        }
        if (Restarted(it->lastStart, cue, sampleRate_))
            it->position = cue.startSeconds * sampleRate_;
        it->lastStart = cue.startSeconds;
        // Takes over the new gain, rate and filters but leaves position, current gain and filter
        // state alone, which keeps the sound unbroken.
        it->cue = cue;
        it->seen = true;
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.seen; });
    for (const VoiceSpec& cue : frame.oneShots)
        if (cue.samples && !cue.samples->empty()) voices_.push_back(Start(cue, true));
}

void Mixer::Mix(float* out, int count) {
    // Mixing and removal share one pass: the predicate adds the voice's samples and then reports
    // whether it has ended.
    std::erase_if(voices_, [&](Voice& voice) { return !MixVoice(voice, out, count); });
}

float Mixer::Filter(Voice& voice, float sample) const {
    if (voice.cue.lowPassHz > 0) {
        voice.lowState +=
            OnePoleAlpha(voice.cue.lowPassHz, sampleRate_) * (sample - voice.lowState);
        sample = voice.lowState;
    }
    if (voice.cue.highPassHz > 0) {
        // The high-pass is the input minus its own low-passed copy. Both states live in the voice,
        // so the filters carry on across buffers.
        voice.highState +=
            OnePoleAlpha(voice.cue.highPassHz, sampleRate_) * (sample - voice.highState);
        sample -= voice.highState;
    }
    return sample;
}

bool Mixer::MixVoice(Voice& voice, float* out, int count) const {
    // Update never admits an empty clip, which the index and the fmod below depend on.
    const std::vector<float>& samples = *voice.cue.samples;
    const auto size = static_cast<double>(samples.size());
    const double rate = std::clamp(static_cast<double>(voice.cue.rate), 0.0, double{kMaxRate});
    // The largest gain change per sample: going from 0 to 1 takes 0.01 s, or 480 samples at 48000.
    const float ramp = 1.0f / (kRampSeconds * static_cast<float>(sampleRate_));
    for (int i = 0; i < count; ++i) {
        if (voice.position >= size) {
            if (!voice.cue.loop) return false;
            // Keeps the overshoot, so a loop stays in time: 101.5 in a clip of 100 goes on from
            // 1.5.
            voice.position = std::fmod(voice.position, size);
        }
        const auto index = static_cast<std::size_t>(voice.position);
        const double frac = voice.position - static_cast<double>(index);
        // The last sample blends into the first in a loop, and into itself otherwise, so the read
        // stays inside the clip.
        const std::size_t next =
            index + 1 < samples.size() ? index + 1 : (voice.cue.loop ? 0 : index);
        const float sample = static_cast<float>(samples[index] * (1 - frac) + samples[next] * frac);
        voice.gain += std::clamp(voice.cue.gain - voice.gain, -ramp, ramp);
        out[i] += voice.gain * Filter(voice, sample);
        voice.position += rate;
    }
    return true;
}

}  // namespace desktop
