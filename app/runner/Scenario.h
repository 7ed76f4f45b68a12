#pragma once

#include <cstddef>
#include <string>

#include "kit/KeyBoard.h"
#include "runner/Script.h"

namespace engine {
class CaptureSink;
class Engine;
}  // namespace engine

namespace runner {

// Carries out a parsed script against a running engine. Commands run at their offset in run
// time (frames times the frame time), so a paused game (time scale 0) does not stall a script.
class Scenario {
public:
    Scenario(engine::Engine& engine, const engine::CaptureSink& log, Script script);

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
    Script script_;
    kit::KeyBoard keys_{kit::ArrowKeysAsWasd()};
    std::size_t next_ = 0;
    std::string failure_;
    int passed_ = 0;
    int failed_ = 0;
};

}  // namespace runner
