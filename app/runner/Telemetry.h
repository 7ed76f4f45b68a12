#pragma once

#include <cstdio>
#include <string>

#include "runner/OutputFile.h"

namespace engine {
class Engine;
}

namespace runner {

// The run summary's line on the player's bus body: "bus dent 0.231 m", or "bus dent: no bus".
std::string BusDentText(engine::Engine& engine);

// One CSV row per frame: time, scene, and the player's bus pose, speed and readout (dent_m the
// body's deepest dent in metres) when there is one.
class Telemetry {
public:
    explicit Telemetry(const std::string& path);

    // False once the file could not be opened or a row could not be written.
    bool ok() const { return file_.ok(); }
    void Row(engine::Engine& engine);
    // False when the file could not be written whole; it is then removed.
    bool Close() { return file_.Close(); }
    // "cannot write the telemetry file PATH (REASON)"
    std::string Message() const;

private:
    OutputFile file_;
};

}  // namespace runner
