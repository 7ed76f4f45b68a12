#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/Mixer.h"

namespace desktop {

// The 44-byte header of a PCM WAV file of 16-bit mono samples.
std::array<std::uint8_t, 44> WavHeader(int sampleRate, std::uint32_t sampleCount);
// A mixed sample as 16-bit PCM, clipped to [-1, 1] first.
std::int16_t ToPcm16(float sample);

// Writes the game's mix to a 16-bit mono WAV file in game time: each frame's sound is mixed here,
// on the game thread, for exactly that frame's length, so what is recorded does not depend on how
// fast frames draw or whether there is an audio device.
class SoundRecorder {
public:
    explicit SoundRecorder(int sampleRate) : sampleRate_(sampleRate), mixer_(sampleRate) {}
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // False, with the reason, when the file cannot be created.
    bool Open(const std::string& path, std::string& error);
    // Mixes `seconds` of sound after the frame described by `frame` and appends it.
    void Record(const MixFrame& frame, double seconds);
    // Completes the header; false, with the reason, when the file could not be written.
    bool Close(std::string& error);
    std::uint32_t sampleCount() const { return samples_; }

private:
    int sampleRate_;
    Mixer mixer_;
    std::FILE* file_ = nullptr;
    std::string path_;
    double owed_ = 0;  // samples due but not yet mixed (frames rarely span whole samples)
    std::uint32_t samples_ = 0;
    bool failed_ = false;
    std::vector<float> mix_;
    std::vector<std::int16_t> pcm_;
};

}  // namespace desktop
