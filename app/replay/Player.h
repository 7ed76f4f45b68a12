#pragma once

#include <cstddef>
#include <string>

#include "engine/Ref.h"
#include "replay/ReplayFile.h"

namespace engine {
class Engine;
}

namespace replay {

class ReplayDriver;

// Plays a replay's frames into an engine through the paths the game reads them from: the input
// source's record, an outside driver's writes into the bus, the engine's keys, the buttons'
// clicks and the ads' viewer; and checks after each frame that the bus goes where it went.
//
// Set-up: a fresh engine whose scenes are registered and whose start-up scene is asked for;
// Begin plays the start-up's first frames, has the ads loaded and puts the attempt's start in
// place; then the caller skips the rest of the start-up and asks for the level scene. Then
// BeforeFrame, a tick of frameDt(), AfterFrame, while !done().
class Player {
public:
    Player(engine::Engine& engine, const Replay& replay);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Why this game cannot play `replay` (a key or controller type it does not know), or empty.
    static std::string Check(const Replay& replay);

    void Begin();
    void BeforeFrame();
    // The frame time of the frame BeforeFrame set up.
    float frameDt() const { return dt_; }
    void AfterFrame();
    bool done() const;

    long frame() const { return frame_; }
    // Empty while it agrees with the recording, else where and how it first parted from it.
    const std::string& parted() const { return parted_; }
    // Once done: empty when it ended as recorded, else how the ending differs.
    std::string CheckEnding();

private:
    void Part(const std::string& how);
    void PressKeys();
    void ClickButtons(long frame);
    void LeaveAds();
    void PlaceObjects();
    void ChangeAdsSettings();
    const Frame& current();

    engine::Engine& engine_;
    const Replay& replay_;
    long frame_ = 0;
    std::size_t run_ = 0;  // the frame run holding frame_, which starts at frame runStart_
    long runStart_ = 0;
    float dt_ = 0;
    Ending ending_;  // as the latest frame left it
    std::size_t nextClick_ = 0, nextKey_ = 0, nextButton_ = 0, nextViewer_ = 0, nextPlacement_ = 0,
                nextAds_ = 0;
    engine::Ref<ReplayDriver> driver_;
    std::string parted_;
};

}  // namespace replay
