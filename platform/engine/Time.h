#pragma once

namespace engine {

// The engine's clock. Game time is scaled by timeScale; 0 stops game time and physics.
struct Time {
    double time = 0;      // scaled seconds since start (fixed-step time inside FixedUpdate)
    float deltaTime = 0;  // scaled, capped by maximumDeltaTime; fixedDeltaTime inside FixedUpdate
    float unscaledDeltaTime = 0;
    double unscaledTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333333f;
    float timeScale = 1;  // global, survives scene loads
    long frameCount = 0;
    double fixedTime = 0;
    bool inFixedStep = false;
};

}  // namespace engine
