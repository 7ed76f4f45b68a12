#pragma once

namespace engine {
class Engine;
}

namespace runner {

// Drives the player's bus in the built-in session while the game has no driving model yet: the
// simplest course follower. Before each frame it sets the bus body's horizontal velocity towards
// the chosen level's finish line, speeding up gently to a cruising speed; gravity and contacts
// stay the physics engine's. It lets go while a page covers the level, while the bus is held
// (kinematic) and while game time stands still.
class StandInDriver {
public:
    static constexpr float CruiseSpeed = 14.0f;  // m/s
    static constexpr float Acceleration = 3.0f;  // m/s^2

    explicit StandInDriver(engine::Engine& engine) : engine_(engine) {}

    void BeforeFrame(float dt);

private:
    bool LevelIsPlaying() const;

    engine::Engine& engine_;
    float speed_ = 0;  // m/s, commanded
};

}  // namespace runner
