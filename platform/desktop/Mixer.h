#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace desktop {

using Samples = std::shared_ptr<const std::vector<float>>;

// One sound as the game left it at the end of a frame.
struct VoiceSpec {
    std::uintptr_t id = 0;  // the same source from frame to frame
    Samples samples;        // mono, at the mixer's rate
    float gain = 1;         // volume, master volume and distance together
    float rate = 1;         // playback speed (the pitch)
    bool loop = false;
    double startSeconds = 0;  // where the game says the source is in its clip
    float lowPassHz = 0;      // 0: no filter
    float highPassHz = 0;
};

// What plays after a frame: the playing sources, and one-shots started since the last frame.
struct MixFrame {
    std::vector<VoiceSpec> voices;
    std::vector<VoiceSpec> oneShots;
};

// Mixes voices into mono samples. A source keeps its own playback position from frame to frame
// (so sound does not stutter when frames come unevenly); it starts where the game says, restarts
// when the game's position jumps back (but not when a looping clip's position wraps round from
// its end to its start), and gain changes are ramped to avoid clicks.
class Mixer {
public:
    explicit Mixer(int sampleRate) : sampleRate_(sampleRate) {}

    void Update(const MixFrame& frame);
    // Adds `count` samples of the mix into `out` (which the caller has cleared).
    void Mix(float* out, int count);
    int voiceCount() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        VoiceSpec cue;
        double position = 0;  // in samples
        double lastStart = 0;
        float gain = 0;  // ramps towards cue.gain
        float lowState = 0;
        float highState = 0;
        bool oneShot = false;
        bool seen = false;
    };
    Voice Start(const VoiceSpec& cue, bool oneShot) const;
    // Returns false when a voice that does not loop has ended.
    bool MixVoice(Voice& voice, float* out, int count) const;
    float Filter(Voice& voice, float sample) const;

    int sampleRate_;
    std::vector<Voice> voices_;
};

}  // namespace desktop
