#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/Mixer.h"
#include "engine/Math.h"
#include "engine/audio/Audio.h"

namespace engine {
class Engine;
}  // namespace engine

namespace desktop {

// Clips synthesised once per name and length, at one sample rate; a clip that renders itself is
// rendered in place of the synthesis. Prepare makes them ahead of play (synthesis takes far
// longer than a frame); Get makes any the game names later.
class ClipBank {
public:
    explicit ClipBank(int sampleRate) : sampleRate_(sampleRate) {}
    Samples Get(const engine::AudioClip& clip);
    Samples Get(const std::string& name, float seconds) { return Get({name, seconds}); }
    // Makes every clip not yet made; returns how many were new. Null entries are skipped.
    int Prepare(const std::vector<engine::AudioClipRef>& clips);
    bool Has(const std::string& name, float seconds) const;
    int size() const { return static_cast<int>(clips_.size()); }
    int sampleRate() const { return sampleRate_; }

private:
    int sampleRate_;
    std::map<std::pair<std::string, float>, Samples> clips_;
};

// Every clip a scene can play without naming it first: its sources' clips and last one-shots,
// and the clip lists of the vehicles' shared settings (gear, crash, blowout, wind, brake,
// reversing, boost).
std::vector<engine::AudioClipRef> ClipsOfScene(const engine::Engine& engine);

// The frame's sound from the game's audio sources: every playing source with its clip, volume
// times the master volume (nothing while the listener is paused), pitch, loop flag, filters and
// distance from `listener`; one-shots started since the last call. Keeps the one-shot counts it
// has seen, keyed by source.
class SoundScene {
public:
    explicit SoundScene(ClipBank& bank) : bank_(bank) {}
    MixFrame Capture(const engine::Engine& engine, engine::Vector3 listener);

private:
    void Add(const engine::AudioSource& source, engine::Vector3 listener, float master,
             MixFrame& frame);
    bool StartedOneShot(const engine::AudioSource& source) const;
    VoiceSpec Describe(const engine::AudioSource& source, const engine::AudioClip& clip,
                       engine::Vector3 listener, float master);

    ClipBank& bank_;
    std::map<std::uintptr_t, int> oneShotsSeen_;
};

// Plays the mix through SDL audio. The game thread hands over one MixFrame a frame and never
// waits for the audio thread: when the mixer holds the lock, the frame waits for the next one.
class SoundOutput {
public:
    SoundOutput() = default;
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // False, with the reason, when there is no audio device; the game then plays silent.
    bool Open(std::string& error);
    bool open() const { return device_ != 0; }
    int sampleRate() const { return sampleRate_; }
    void Publish(MixFrame frame);

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    void Fill(float* out, int frames);

    std::uint32_t device_ = 0;
    int sampleRate_ = 48000;
    int channels_ = 2;
    std::mutex lock_;
    MixFrame pending_;  // under lock_
    bool hasPending_ = false;
    std::vector<VoiceSpec> heldOneShots_;  // game thread only: not yet handed over
    std::unique_ptr<Mixer> mixer_;         // audio thread only, once open
    std::vector<float> mono_;
};

}  // namespace desktop
