#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
class WheelCollider;

// The enabled wheels of one Rigidbody, stepped together before every physics step: their
// impulses act on one body, so each sub-step sees what the others did. Made by the first wheel
// of a body that is enabled; ends, with its pre-step callback, when the last one leaves.
class WheelGroup {
public:
    // Passes of the hard stop's and the low-speed hold's Gauss-Seidel solves.
    static constexpr int kSolverIterations = 8;

    WheelGroup(PhysicsWorld& physics, Rigidbody& body);
    ~WheelGroup();
    WheelGroup(const WheelGroup&) = delete;
    WheelGroup& operator=(const WheelGroup&) = delete;

    Rigidbody* body() const { return body_.get(); }
    int lastSubsteps() const { return lastSubsteps_; }
    void Join(WheelCollider& wheel);
    void Leave(WheelCollider& wheel);

private:
    void Step(float dt);
    void Lift();
    void RunSubsteps(Rigidbody& body, int substeps, float h, Vector3 gravity);
    int ChooseSubsteps(const Rigidbody& body) const;
    void ShareMass(const Rigidbody& body, Vector3 centerOfMass);
    void StopAtFullCompression(Rigidbody& body, float dt, Vector3 gravityDrift);
    void HoldLowSpeed(Rigidbody& body, float dt, Vector3 gravityDrift);

    PhysicsWorld& physics_;
    Ref<Rigidbody> body_;
    int callback_ = 0;
    int lastSubsteps_ = 0;
    std::vector<WheelCollider*> wheels_;  // in the order they joined
    std::vector<float> sprungMass_;       // kg, per wheel, scratch of the step
};

}  // namespace engine
