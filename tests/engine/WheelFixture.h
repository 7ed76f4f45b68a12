#pragma once

// A flat static deck and a 10 t box bus on four wheels of radius 0.5 m, stepped at a fixed 0.02 s.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/wheel/WheelCollider.h"

namespace wheeltest {

using engine::BoxCollider;
using engine::Object;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
using engine::WheelCollider;
using engine::WheelHit;

inline constexpr float kDt = 0.02f;
inline constexpr float kBusMass = 10000;
inline constexpr Vector3 kChassis{2.5f, 1.0f, 10.0f};
// Wheel centres at full compression, body frame: 0.4 m of clearance under the chassis there.
inline constexpr float kWheelX = 1.0f, kWheelY = -0.4f, kWheelZ = 3.5f;
inline constexpr float kRadius = 0.5f;
inline constexpr float kTravel = 0.3f;
inline constexpr float kTarget = 0.5f;
// Height of the body's origin over flat ground with every wheel at the target position.
inline constexpr float kRestHeight = -kWheelY + (1 - kTarget) * kTravel + kRadius;

struct Bus {
    Rigidbody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right

    void Drive(float torque) const {
        for (WheelCollider* w : wheels) w->motorTorque = torque;
    }
    void Brake(float torque) const {
        for (WheelCollider* w : wheels) w->brakeTorque = torque;
    }
    void Steer(float degrees) const {
        wheels[0]->steerAngle = degrees;
        wheels[1]->steerAngle = degrees;
    }
    Vector3 position() const { return body->position(); }
    Vector3 velocity() const { return body->velocity(); }
    float forwardSpeed() const {
        return engine::Dot(body->velocity(), body->rotation() * Vector3::forward());
    }
};

// Drives its bus through a fixed loop of commands, one phase per second: throttle, a right turn
// on the throttle, a left turn coasting, hard braking, standing still, reversing.
class Driver : public engine::Component {
public:
    Bus bus;
    void FixedUpdate() override {
        const int phase = (step_++ / 50) % 6;
        bus.Drive(phase == 0 || phase == 1 ? 4000.0f : phase == 5 ? -3000.0f : 0.0f);
        bus.Steer(phase == 1 ? 25.0f : phase == 2 ? -25.0f : 0.0f);
        bus.Brake(phase == 3 || phase == 4 ? 8000.0f : 0.0f);
    }

private:
    int step_ = 0;
};

// The tuning that carries a 10 t bus on 0.5 m wheels; the tests check that it does.
inline void TuneForBus(WheelCollider& w) {
    w.radius = kRadius;
    w.mass = 100;
    w.suspensionDistance = kTravel;
    w.spring = 200000;
    w.damper = 18000;
    w.targetPosition = kTarget;
}

// An engine with one scene built in code.
struct WheelScene {
    engine::PhysicsWorld& physics() { return engine.physics(); }

    // Frames of exactly one fixed step each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Tick(kDt);
    }
    void RunFor(float seconds) { Steps(static_cast<int>(std::lround(seconds / kDt))); }

    Object& Make(std::string name, Vector3 position, Object* parent = nullptr) {
        Object& o = engine.CreateObject(std::move(name), parent);
        o.transform().SetPosition(position);
        return o;
    }

    // A static slab whose top face passes through `top`, turned by `rotation`.
    BoxCollider& Deck(Vector3 top = {}, Quaternion rotation = Quaternion::identity(),
                      Vector3 size = {400, 1, 400}) {
        Object& o = Make("Deck", top - rotation * Vector3{0, size.y / 2, 0});
        o.transform().SetRotation(rotation);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }

    // The bus with its wheels at the target position over ground whose top is at `ground`.
    Bus MakeBus(Vector3 ground = {}, Quaternion rotation = Quaternion::identity(), float lift = 0) {
        Object& o = Make("Bus", ground + rotation * Vector3{0, kRestHeight + lift, 0});
        o.transform().SetRotation(rotation);
        Bus bus;
        bus.body = &o.AddComponent<Rigidbody>();
        bus.body->mass = kBusMass;
        o.AddComponent<BoxCollider>().size = kChassis;
        const char* names[] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
        for (int i = 0; i < 4; ++i) {
            const float x = i % 2 == 0 ? -kWheelX : kWheelX;
            const float z = i < 2 ? kWheelZ : -kWheelZ;
            Object& w = Make(names[i], {}, &o);
            w.transform().SetLocalPosition({x, kWheelY, z});
            auto& wheel = w.AddComponent<WheelCollider>();
            TuneForBus(wheel);
            bus.wheels[static_cast<std::size_t>(i)] = &wheel;
        }
        return bus;
    }

    // One wheel on a kinematic body that holds its wheel's centre at full compression at
    // `position`: the wheel reports the ground under it and pushes nothing.
    WheelCollider& HeldWheel(Vector3 position) {
        Object& o = Make("Probe", position);
        auto& body = o.AddComponent<Rigidbody>();
        body.isKinematic = true;
        auto& box = o.AddComponent<BoxCollider>();
        box.center = {0, 1.5f, 0};
        box.size = {0.5f, 0.5f, 0.5f};
        auto& wheel = o.AddComponent<WheelCollider>();
        TuneForBus(wheel);
        return wheel;
    }

    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
};

class WheelTest : public ::testing::Test, public WheelScene {};

}  // namespace wheeltest
