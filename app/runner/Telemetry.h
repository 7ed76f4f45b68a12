#pragma once

#include <cstdio>
#include <string>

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
    ~Telemetry();
    Telemetry(const Telemetry&) = delete;
    Telemetry& operator=(const Telemetry&) = delete;

    bool ok() const { return file_ != nullptr; }
    void Row(engine::Engine& engine);

private:
    std::FILE* file_;
};

}  // namespace runner
