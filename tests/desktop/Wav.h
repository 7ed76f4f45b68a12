#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace desktoptest {

// A 16-bit mono PCM WAV file as the sound recording writes it; `valid` only when its header says
// exactly that and its sizes match the bytes in the file.
struct Wav {
    bool valid = false;
    int sampleRate = 0;
    std::vector<float> samples;  // in [-1, 1)
};

inline std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

inline Wav ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    Wav wav;
    if (b.size() < 44 || std::memcmp(&b[0], "RIFF", 4) || std::memcmp(&b[8], "WAVEfmt ", 8) ||
        std::memcmp(&b[36], "data", 4))
        return wav;
    const std::uint32_t dataBytes = Le(b, 40, 4);
    const bool pcmMono16 = Le(b, 16, 4) == 16 && Le(b, 20, 2) == 1 && Le(b, 22, 2) == 1 &&
                           Le(b, 34, 2) == 16 && Le(b, 32, 2) == 2 &&
                           Le(b, 28, 4) == 2 * Le(b, 24, 4);
    if (!pcmMono16 || Le(b, 4, 4) != 36 + dataBytes || b.size() != 44 + dataBytes) return wav;
    wav.sampleRate = static_cast<int>(Le(b, 24, 4));
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
        wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(Le(b, i, 2))) / 32768);
    wav.valid = true;
    return wav;
}

}  // namespace desktoptest
