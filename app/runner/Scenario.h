#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/KeyBoard.h"
#include "runner/Script.h"

namespace engine {
class Button;
class CaptureSink;
class Engine;
class Object;
}  // namespace engine

namespace runner {

// How a script's clicks and touches reach the game: headless, straight to the button and to the
// input source; in a window, as the window's own pointer events at the element's place.
class Pointer {
public:
    virtual ~Pointer() = default;
    // Each returns an empty string when the press happened, else why it did not.
    virtual std::string Click(engine::Button& button) = 0;
    // `control` is a shown object with a kit::OnScreenControl; each control has a finger of its
    // own.
    virtual std::string Touch(engine::Object& control, bool down) = 0;
};

// The finger a script's touches of an on-screen control use: one per control, apart from the
// ids of real fingers and of the mouse.
std::int64_t ScriptFinger(const engine::Object& control);

// The headless pointer.
class DirectPointer : public Pointer {
public:
    std::string Click(engine::Button& button) override;
    std::string Touch(engine::Object& control, bool down) override;
};

// Carries out a parsed script against a running engine. Commands run at their offset in run
// time (frames times the frame time), so a paused game (time scale 0) does not stall a script.
class Scenario {
public:
    Scenario(engine::Engine& engine, const engine::CaptureSink& log, Script script);

    // Where clicks and touches go from now on; DirectPointer unless set. The pointer outlives
    // the scenario's use of it.
    void SetPointer(Pointer& pointer) { pointer_ = &pointer; }

    // Runs every command due at `runSeconds`. Returns false once an expectation has failed.
    bool RunDue(double runSeconds);
    bool finished(double runSeconds) const;
    const std::string& failure() const { return failure_; }
    int expectationsPassed() const { return passed_; }
    int expectationsFailed() const { return failed_; }

private:
    // Returns an empty string on success, else what went wrong.
    std::string Execute(const Command& command);

    engine::Engine& engine_;
    const engine::CaptureSink& log_;
    DirectPointer direct_;
    Pointer* pointer_ = &direct_;
    Script script_;
    kit::KeyBoard keys_{kit::ArrowKeysAsWasd()};
    std::size_t next_ = 0;
    std::string failure_;
    int passed_ = 0;
    int failed_ = 0;
};

}  // namespace runner
