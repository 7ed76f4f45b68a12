/*
 * Turns the scene's audio sources into sound. On the game thread, Capture describes the playing
 * sources and newly started one-shots as a MixFrame, and Publish leaves that frame under a lock
 * for the SDL callback, which mixes it to mono and copies it to both channels. Samples come from a
 * bank that makes a clip when it is first asked for. Capture compares one-shot counts with those
 * of the call before, so a one-shot is reported by one call only.
 */
#include "desktop/Sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "desktop/Synth.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "kit/VehicleSettings.h"

namespace desktop {

namespace {

// Volume at distance d: full inside minDistance, then falling as minDistance / d, held beyond
// maxDistance.
float Attenuation(const engine::AudioSource& source, float distance) {
    // The floor keeps the division away from zero, and the upper limit is raised to at least the
    // lower because std::clamp needs them in order. With distances 5 and 50, a source 20 m away
    // plays at 0.25 and one 200 m away at 0.1.
    const float nearest = std::max(source.minDistance, 0.01f);
    const float d = std::clamp(distance, nearest, std::max(source.maxDistance, nearest));
    return nearest / d;
}

}  // namespace

Samples ClipBank::Get(const engine::AudioClip& clip) {
    const auto key = std::make_pair(clip.name, clip.length);
    auto it = clips_.find(key);
    if (it == clips_.end())
        it = clips_
                 .emplace(key,
                          std::make_shared<const std::vector<float>>(
                              clip.render ? clip.render(sampleRate_)
                                          : SynthesiseClip(clip.name, clip.length, sampleRate_)))
                 .first;
    return it->second;
}

int ClipBank::Prepare(const std::vector<engine::AudioClipRef>& clips) {
    // Counted by growth of the bank, so a clip listed twice, or made earlier, adds nothing the
    // second time.
    const int before = size();
    for (const engine::AudioClipRef& clip : clips)
        if (clip) Get(*clip);
    return size() - before;
}

bool ClipBank::Has(const std::string& name, float seconds) const {
    return clips_.contains(std::make_pair(name, seconds));
}

std::vector<engine::AudioClipRef> ClipsOfScene(const engine::Engine& engine) {
    std::vector<engine::AudioClipRef> clips;
    engine.ForEachObject([&clips](engine::Object& object) {
        // Either clip may be null and the same clip may come from many sources; Prepare copes with
        // both, so nothing is filtered here.
        for (int i = 0; i < object.componentCount(); ++i)
            if (const auto* source = dynamic_cast<const engine::AudioSource*>(&object.component(i)))
                clips.insert(clips.end(), {source->clip, source->lastOneShot()});
    });
    const kit::VehicleSettings& settings = kit::VehicleSettings::Of(engine);
    for (const auto* list :
         {&settings.gearShiftingClips, &settings.crashClips, &settings.blowoutClip})
        clips.insert(clips.end(), list->begin(), list->end());
    clips.insert(clips.end(), {settings.reversingClip, settings.windClip, settings.brakeClip,
                               settings.NOSClip, settings.turboClip});
    return clips;
}

VoiceSpec SoundScene::Describe(const engine::AudioSource& source, const engine::AudioClip& clip,
                               engine::Vector3 listener, float master) {
    VoiceSpec cue;
    // The source's address identifies its voice from frame to frame; a one-shot carries the same
    // id as its source's own clip.
    cue.id = reinterpret_cast<std::uintptr_t>(&source);
    cue.samples = bank_.Get(clip);
    const float distance = engine::Distance(source.transform().position(), listener);
    const float spatial = engine::Clamp01(source.spatialBlend);
    // A blend of 0 ignores distance and 1 applies it in full. Volume 0.8, master 0.5, blend 0.5
    // and attenuation 0.25 give 0.8 * 0.5 * 0.625 = 0.25.
    cue.gain = engine::Clamp01(source.volume) * master *
               engine::Lerp(1.0f, Attenuation(source, distance), spatial);
    // A muted source stays in the frame at zero gain instead of being left out.
    if (source.mute) cue.gain = 0;
    cue.rate = source.pitch;
    cue.loop = source.loop;
    cue.startSeconds = source.time();
    if (const auto* low = source.GetComponent<engine::AudioLowPassFilter>(); low && low->enabled())
        cue.lowPassHz = low->cutoffFrequency;
    if (const auto* high = source.GetComponent<engine::AudioHighPassFilter>();
        high && high->enabled())
        cue.highPassHz = high->cutoffFrequency;
    return cue;
}

// A one-shot counts as started when the source's count has grown since the last capture.
bool SoundScene::StartedOneShot(const engine::AudioSource& source) const {
    // A source not met before counts from 0, so a one-shot it started before its first capture is
    // still heard. Several started between two captures give one voice, with the latest clip.
    const auto before = oneShotsSeen_.find(reinterpret_cast<std::uintptr_t>(&source));
    const int seen = before == oneShotsSeen_.end() ? 0 : before->second;
    return source.oneShotCount() > seen && source.lastOneShot();
}

void SoundScene::Add(const engine::AudioSource& source, engine::Vector3 listener, float master,
                     MixFrame& frame) {
    if (source.isPlaying() && source.clip)
        frame.voices.push_back(Describe(source, *source.clip, listener, master));
    if (!StartedOneShot(source)) return;
    VoiceSpec shot = Describe(source, *source.lastOneShot(), listener, master);
    // Describe read the loop flag and time of the source's main clip; a one-shot plays once, from
    // its beginning.
    shot.loop = false;
    shot.startSeconds = 0;
    frame.oneShots.push_back(shot);
}

MixFrame SoundScene::Capture(const engine::Engine& engine, engine::Vector3 listener) {
    MixFrame frame;
    const engine::AudioListener& ears = engine.audioListener();
    const float master = ears.pause ? 0.0f : engine::Clamp01(ears.volume);
    // Built afresh on each call, so sources that are gone drop out. The old counts must stay in
    // place until the walk ends, since StartedOneShot reads them.
    std::map<std::uintptr_t, int> seen;
    engine.ForEachObject([&](engine::Object& object) {
        for (int i = 0; i < object.componentCount(); ++i) {
            const auto* source = dynamic_cast<const engine::AudioSource*>(&object.component(i));
            if (!source) continue;
            if (source->isActiveAndEnabled()) Add(*source, listener, master, frame);
            // Recorded for inactive sources too, so a one-shot started while a source is disabled
            // does not sound late when it is enabled.
            seen[reinterpret_cast<std::uintptr_t>(source)] = source->oneShotCount();
        }
    });
    oneShotsSeen_ = std::move(seen);
    return frame;
}

SoundOutput::~SoundOutput() {
    // Closing waits for a running callback to end, and members are destroyed only after this body,
    // so the callback never sees a dead mixer.
    if (device_) SDL_CloseAudioDevice(device_);
}

bool SoundOutput::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the device, so clips made at sampleRate_ stay right.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        return false;
    }
    mixer_ = std::make_unique<Mixer>(sampleRate_);
    // SDL opens the device paused; the callback starts only here, once mixer_ exists.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SoundOutput::Publish(MixFrame frame) {
    if (!device_) return;
    // Held before the lock is tried, so a one-shot survives a failed try and goes out with a later
    // frame. The voices of a failed frame are dropped, as the next frame describes them anew.
    heldOneShots_.insert(heldOneShots_.end(), frame.oneShots.begin(), frame.oneShots.end());
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) return;
    if (!hasPending_) pending_.oneShots.clear();
    pending_.voices = std::move(frame.voices);
    // Voices are replaced but one-shots pile up: if two frames arrive before the callback runs,
    // the one-shots of both are kept.
    pending_.oneShots.insert(pending_.oneShots.end(), heldOneShots_.begin(), heldOneShots_.end());
    heldOneShots_.clear();
    hasPending_ = true;
}

void SoundOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto& output = *static_cast<SoundOutput*>(self);
    // SDL counts in bytes: 8192 bytes are 2048 floats, or 1024 stereo frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / output.channels_;
    output.Fill(reinterpret_cast<float*>(stream), frames);
}

void SoundOutput::Fill(float* out, int frames) {
    {
        // The lock covers the handover and not the mixing, which keeps short the time in which
        // Publish can fail to get it. With nothing pending, the mixer carries on from its last
        // update.
        std::lock_guard guard(lock_);
        if (hasPending_) {
            mixer_->Update(pending_);
            pending_.oneShots.clear();
            hasPending_ = false;
        }
    }
    mono_.assign(static_cast<std::size_t>(frames), 0.0f);
    mixer_->Mix(mono_.data(), frames);
    for (int i = 0; i < frames; ++i) {
        // Voices together can exceed full scale, so the sum is limited before it is written to the
        // interleaved channels.
        const float sample = std::clamp(mono_[static_cast<std::size_t>(i)], -1.0f, 1.0f);
        for (int c = 0; c < channels_; ++c) out[i * channels_ + c] = sample;
    }
}

}  // namespace desktop
