#pragma once

#include <cstdio>
#include <string>

namespace engine {
class Engine;
}

namespace runner {

// One CSV row per frame: time, scene, and the player's bus pose and speed when there is one.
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
