/*
 * Records the game's mix to a WAV file, frame by frame. Open writes a header with zero sizes,
 * Record appends the samples that each frame's length is due, and Close goes back to write the
 * real sizes. A failed write is remembered in failed_ and reported by Close, not by Record.
 */
#include "desktop/Recorder.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace desktop {

namespace {

constexpr int kBytesPerSample = 2;
// Samples go to the file as they lie in memory, and WAV wants them little-endian.
static_assert(std::endian::native == std::endian::little);

// Lowest byte first: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLe(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The most samples a WAV file's 32-bit sizes can describe.
constexpr std::uint32_t kMaxSamples =
    (std::numeric_limits<std::uint32_t>::max() - 36) / kBytesPerSample;

}  // namespace

// The RIFF size counts what follows its own field: 36 more header bytes plus the data. sampleCount
// must not exceed kMaxSamples, or the 32-bit sizes wrap.
std::array<std::uint8_t, 44> WavHeader(int sampleRate, std::uint32_t sampleCount) {
    std::array<std::uint8_t, 44> h{};
    const std::uint32_t dataBytes = sampleCount * kBytesPerSample;
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::memcpy(&h[0], "RIFF", 4);
    PutLe(&h[4], 36 + dataBytes, 4);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    PutLe(&h[16], 16, 4);  // the size of the format block
    PutLe(&h[20], 1, 2);   // PCM
    PutLe(&h[22], 1, 2);   // mono
    PutLe(&h[24], rate, 4);
    PutLe(&h[28], rate * kBytesPerSample, 4);  // bytes per second
    PutLe(&h[32], kBytesPerSample, 2);         // bytes per sample frame
    PutLe(&h[34], 16, 2);                      // bits per sample
    std::memcpy(&h[36], "data", 4);
    PutLe(&h[40], dataBytes, 4);
    return h;
}

// Scaling by 32767 on both sides keeps 1.0 within 16 bits; -1.0 becomes -32767.
std::int16_t ToPcm16(float sample) {
    const float clipped = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
}

// Finishes a recording that was not closed explicitly; after a Close this does nothing, as file_
// is null.
SoundRecorder::~SoundRecorder() {
    std::string ignored;
    Close(ignored);
}

bool SoundRecorder::Open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write the sound recording " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    const auto header = WavHeader(sampleRate_, 0);  // sizes filled in on Close
    failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
    return true;
}

void SoundRecorder::Record(const MixFrame& frame, double seconds) {
    if (!file_) return;
    // Comes before the zero check below, so the mixer gets this frame's voices even when no whole
    // sample is due.
    mixer_.Update(frame);
    // The fraction is carried over so that the length does not drift. At 44100 Hz, frames of 0.016
    // s owe 705.6 samples: the first writes 705 and keeps 0.6, the second writes 706 and keeps
    // 0.2.
    owed_ += seconds * sampleRate_;
    const auto count = static_cast<std::uint32_t>(
        std::min(std::floor(owed_), static_cast<double>(kMaxSamples - samples_)));
    owed_ -= count;
    if (count == 0) return;
    // Mix adds to what is there, so the buffer must start at zero.
    mix_.assign(count, 0.0f);
    mixer_.Mix(mix_.data(), static_cast<int>(count));
    pcm_.resize(count);
    std::transform(mix_.begin(), mix_.end(), pcm_.begin(), ToPcm16);
    failed_ = failed_ || std::fwrite(pcm_.data(), kBytesPerSample, count, file_) != count;
    samples_ += count;
}

bool SoundRecorder::Close(std::string& error) {
    if (!file_) return true;
    const auto header = WavHeader(sampleRate_, samples_);
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), file_) == header.size();
    // fclose stands first so that the file is closed even after an earlier failure; it can also
    // fail itself while flushing.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) error = "cannot write the sound recording " + path_;
    return ok;
}

}  // namespace desktop
