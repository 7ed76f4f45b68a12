#pragma once

namespace engine {

class Engine;

// The rigid-body world of the running scenes.
class PhysicsWorld {
  public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
    // Advances the simulation by one fixed step.
    void Step(float dt);
    // Delivers the trigger and contact callbacks found by the last step.
    void DispatchCallbacks();

  private:
    Engine& engine_;
};

}  // namespace engine
