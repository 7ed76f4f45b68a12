#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "replay/Attempt.h"
#include "replay/ReplayFile.h"

namespace engine {
class Engine;
}

namespace replay {

class DriverTap;

// What every replay of a session shares.
struct SessionFacts {
    std::uint64_t seed = 1;
    float frameDt = 1.0f / 60;
    std::string dataHash;
};

// Writes a replay of every level attempt of a session into a folder, one file per attempt,
// named "levelNN-attemptNNN.replay" (the first number not taken there, made exclusively and
// never through a link, so that games recording into one folder at once lose none and a link
// left there leads nowhere); with no folder it only
// hands each attempt to onAttemptEnd. A session calls
// BeforeFrame right before each engine tick and AfterFrame right after it, before anything
// clicks or presses: what happens between the two belongs to the next frame.
class Recorder {
public:
    Recorder(engine::Engine& engine, std::string folder, SessionFacts facts);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Called with every attempt as it ends, before it is written.
    std::function<void(const Replay&)> onAttemptEnd;

    void BeforeFrame(float dt);
    void AfterFrame();
    // A tester moved `object` there (a script's `place`), between two frames.
    void NotePlacement(const std::string& object, std::array<float, 3> position);
    // The ad networks' settings changed (a script's `ads` line, its words).
    void NoteAdsSetting(const std::string& words);
    // The session ends: an attempt under way is written as it stands ("unfinished" unless a
    // page showed or the level is being left).
    void Finish();

    // "cannot write the replay PATH (REASON)" for the first file that failed, else empty.
    const std::string& problem() const { return problem_; }
    int written() const { return written_; }

private:
    void Begin();
    void RecordFrame();
    void End(const std::string& outcome);
    Frame DriverFrame();
    void Write(const Replay& r);

    engine::Engine& engine_;
    std::string folder_;
    SessionFacts facts_;
    int subscription_ = 0;

    Start start_;   // taken before the frame that loaded the latest scene
    float dt_ = 0;  // of the frame under way
    bool levelLoaded_ = false;
    bool sceneLoaded_ = false;
    std::optional<Replay> attempt_;
    long frames_ = 0;      // frames recorded of the attempt
    long pageFrames_ = 0;  // frames since an end page showed
    std::string outcome_;  // that page's
    engine::Ref<DriverTap> tap_;
    std::vector<std::string> adsSettings_;  // of the whole session so far
    int attempts_ = 0;
    int written_ = 0;
    std::string problem_;
};

}  // namespace replay
