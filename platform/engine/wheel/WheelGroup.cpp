#include "engine/wheel/WheelGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"

namespace engine {

WheelGroup::WheelGroup(PhysicsWorld& physics, Rigidbody& body) : physics_(physics), body_(body) {
    callback_ = physics_.AddPreStepCallback([this](float dt) { Step(dt); });
}

WheelGroup::~WheelGroup() {
    physics_.RemovePreStepCallback(callback_);
}

void WheelGroup::Join(WheelCollider& wheel) {
    wheels_.push_back(&wheel);
    sprungMass_.resize(wheels_.size());
}

void WheelGroup::Leave(WheelCollider& wheel) {
    std::erase(wheels_, &wheel);
    sprungMass_.resize(wheels_.size());
}

// ---------------------------------------------------------------------------------------------
// Step

void WheelGroup::Step(float dt) {
    Rigidbody* body = body_.get();
    lastSubsteps_ = 0;
    if (!body || !body->inWorld() || wheels_.empty()) return Lift();
    for (WheelCollider* wheel : wheels_) wheel->FindGround(physics_, *body);
    if (body->isKinematic) return;  // nothing to push: the ground is only reported

    ShareMass(*body, body->worldCenterOfMass());
    const Vector3 gravity = body->useGravity ? physics_.gravity() : Vector3{};
    lastSubsteps_ = ChooseSubsteps(*body);
    const float h = dt / static_cast<float>(lastSubsteps_);
    const float g = gravity.magnitude();
    for (std::size_t i = 0; i < wheels_.size(); ++i)
        wheels_[i]->PrepareStep(*body, sprungMass_[i], h, g);
    RunSubsteps(*body, lastSubsteps_, h, gravity);
    StopAtFullCompression(*body, dt, gravity * dt);
    HoldLowSpeed(*body, dt, gravity * dt);
    for (WheelCollider* wheel : wheels_) wheel->FinishStep(dt);
}

// Every wheel measures before any pushes, so no wheel goes first.
void WheelGroup::RunSubsteps(Rigidbody& body, int substeps, float h, Vector3 gravity) {
    for (int k = 0; k < substeps; ++k) {
        const Vector3 drift = gravity * (h * static_cast<float>(k));
        for (WheelCollider* wheel : wheels_) wheel->MeasureSubStep(body, drift);
        for (WheelCollider* wheel : wheels_) wheel->PushSubStep(body);
    }
}

// Out of the world the wheels touch nothing.
void WheelGroup::Lift() {
    for (WheelCollider* wheel : wheels_) {
        wheel->grounded_ = false;
        wheel->holding_ = false;
        wheel->compression_ = 0;
    }
}

int WheelGroup::ChooseSubsteps(const Rigidbody& body) const {
    const WheelCollider::Substeps& config = wheels_.front()->substeps_;
    const int steps =
        body.velocity().magnitude() < config.speedThreshold ? config.below : config.above;
    return std::max(1, steps);
}

// Each wheel's share of the mass, with the shares' centre at the centre of mass seen along the
// body's up axis: the least-squares shares m_i = l0 + l1 x_i + l2 z_i that meet sum m_i = M,
// sum m_i x_i = 0 and sum m_i z_i = 0. Wheels in a line (or one wheel) make the system
// singular; the small ridge term then drops the constraint they cannot meet.
void WheelGroup::ShareMass(const Rigidbody& body, Vector3 centerOfMass) {
    const Quaternion rotation = body.rotation();
    const Vector3 right = rotation * Vector3::right();
    const Vector3 forward = rotation * Vector3::forward();
    double n = 0, sx = 0, sz = 0, sxx = 0, sxz = 0, szz = 0;
    for (const WheelCollider* wheel : wheels_) {
        const Vector3 arm = wheel->contact_.top - centerOfMass;
        const double x = Dot(arm, right), z = Dot(arm, forward);
        n += 1;
        sx += x;
        sz += z;
        sxx += x * x;
        sxz += x * z;
        szz += z * z;
    }
    const double ridge = 1e-6 * (sxx + szz) + 1e-9;
    const double a = sxx + ridge, b = sxz, c = szz + ridge;
    // Solve [[n, sx, sz], [sx, a, b], [sz, b, c]] l = [M, 0, 0] by Cramer's rule.
    const double det = n * (a * c - b * b) - sx * (sx * c - b * sz) + sz * (sx * b - a * sz);
    const double mass = body.mass;
    const double l0 = mass * (a * c - b * b) / det;
    const double l1 = -mass * (sx * c - b * sz) / det;
    const double l2 = mass * (sx * b - a * sz) / det;
    double total = 0;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const Vector3 arm = wheels_[i]->contact_.top - centerOfMass;
        const double share = l0 + l1 * Dot(arm, right) + l2 * Dot(arm, forward);
        sprungMass_[i] = static_cast<float>(std::max(0.0, share));
        total += sprungMass_[i];
    }
    if (!(total > 0)) {
        std::fill(sprungMass_.begin(), sprungMass_.end(), static_cast<float>(mass / n));
        return;
    }
    for (float& share : sprungMass_) share *= static_cast<float>(mass / total);
}

void WheelGroup::StopAtFullCompression(Rigidbody& body, float dt, Vector3 gravityDrift) {
    for (WheelCollider* wheel : wheels_) wheel->BeginStop(body, dt);
    for (int pass = 0; pass < kSolverIterations; ++pass)
        for (WheelCollider* wheel : wheels_) wheel->IterateStop(body, gravityDrift);
}

// Gauss-Seidel over the held wheels: each pass lets every wheel correct what the others' last
// impulses left at its own contact.
void WheelGroup::HoldLowSpeed(Rigidbody& body, float dt, Vector3 gravityDrift) {
    bool any = false;
    for (WheelCollider* wheel : wheels_)
        if (wheel->holding_) {
            wheel->BeginHold(body, dt);
            any = true;
        }
    if (!any) return;
    for (int pass = 0; pass < kSolverIterations; ++pass)
        for (WheelCollider* wheel : wheels_)
            if (wheel->holding_) wheel->IterateHold(body, gravityDrift);
    for (WheelCollider* wheel : wheels_)
        if (wheel->holding_) wheel->EndHold(body, gravityDrift);
}

}  // namespace engine
