/*
 * Builds scenes directly in an engine, advances it by fixed steps and records the callbacks that
 * result. A test based on PhysicsTest places objects with the helpers, adds an EventLog or Mover
 * where it needs one, calls Steps, then reads the log or compares positions with Near. The helpers
 * all work on the fixture's one engine, and gtest constructs a new fixture for each test, so no
 * scene carries over. They return references, which are usable only while the object behind them
 * exists.
 */
#pragma once

// A small engine with scenes built in code for the physics tests.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"

namespace physics_test {

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::Component;
using engine::MeshCollider;
using engine::Object;
using engine::Quaternion;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;

// Keeps preferences in memory; physics never reads them.
class FakePrefs : public engine::Prefs {
public:
    int GetInt(std::string_view key, int fallback) const override {
        auto it = values_.find(std::string(key));
        // Values are held as text, so a key written as the float 2.5 is stored as "2.500000" and
        // reads back here as 2. Text that doesn't start with a number makes std::stoi throw
        // instead of giving the fallback.
        return it == values_.end() ? fallback : std::stoi(it->second);
    }
    float GetFloat(std::string_view key, float fallback) const override {
        auto it = values_.find(std::string(key));
        return it == values_.end() ? fallback : std::stof(it->second);
    }
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        auto it = values_.find(std::string(key));
        return it == values_.end() ? std::string(fallback) : it->second;
    }
    bool HasKey(std::string_view key) const override { return values_.count(std::string(key)) > 0; }
    void SetInt(std::string_view key, int value) override {
        values_[std::string(key)] = std::to_string(value);
    }
    void SetFloat(std::string_view key, float value) override {
        // std::to_string keeps six decimals, so 0.0000001 reads back as 0.
        values_[std::string(key)] = std::to_string(value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    void Flush() override {}
    void Tick() override {}

private:
    std::map<std::string, std::string> values_;
};

// Records the physics callbacks its object receives, with the fixed time they came at.
class EventLog : public Component {
public:
    struct Trigger {
        bool enter;
        Collider* other;
        // Copied when the callback arrives, so it stays readable even if the other object is gone
        // by the time the test checks it; the pointer above does not.
        std::string otherTag;
        double time;
    };
    struct Hit {
        Collision collision;
        double time;
    };
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back({true, &other, other.gameObject().tag(), time().time});
    }
    void OnTriggerExit(Collider& other) override {
        triggers.push_back({false, &other, other.gameObject().tag(), time().time});
    }
    void OnCollisionEnter(const Collision& collision) override {
        collisions.push_back({collision, time().time});
    }
    int Enters() const {
        int n = 0;
        for (const auto& t : triggers) n += t.enter ? 1 : 0;
        return n;
    }
    // Each record is either an enter or an exit, so the remainder is the exits.
    int Exits() const { return static_cast<int>(triggers.size()) - Enters(); }

    std::vector<Trigger> triggers;
    std::vector<Hit> collisions;
};

// Moves its object by a constant velocity every fixed step, as game code moves obstacles.
class Mover : public Component {
public:
    Vector3 velocity;
    void FixedUpdate() override {
        // Sets the position directly instead of going through a Rigidbody. At a deltaTime of 0.02,
        // a velocity of 5 along x moves the object 0.1 per step.
        transform().SetPosition(transform().position() + velocity * time().deltaTime);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    engine::PhysicsWorld& physics() { return engine.physics(); }
    float dt() const { return engine.time().fixedDeltaTime; }

    // Frames of exactly one fixed step each.
    void Steps(int count) {
        // The step length is read again for each frame, so a change made during the run applies
        // from the next frame. A count of zero or less runs nothing.
        for (int i = 0; i < count; ++i) engine.Tick(engine.time().fixedDeltaTime);
    }

    Object& Make(std::string name, Vector3 position, Object* parent = nullptr) {
        Object& o = engine.CreateObject(std::move(name), parent);
        o.transform().SetPosition(position);
        return o;
    }

    // A static box whose top face is at `top`.
    BoxCollider& Deck(Vector3 top, Vector3 size = {40, 1, 40}) {
        // The box is centred on its object, so the object sits half a thickness below the top: a
        // top at y = 0 with a height of 1 puts it at y = -0.5.
        Object& o = Make("Deck", top - Vector3{0, size.y / 2, 0});
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }

    Rigidbody& Box(std::string name, Vector3 position, Vector3 size = Vector3::one(),
                   float mass = 1) {
        Object& o = Make(std::move(name), position);
        auto& body = o.AddComponent<Rigidbody>();
        body.mass = mass;
        // The body reference is returned after this second AddComponent, so it must stay valid as
        // the object gains components.
        o.AddComponent<BoxCollider>().size = size;
        return body;
    }

    Rigidbody& Ball(std::string name, Vector3 position, float radius = 0.5f, float mass = 1) {
        Object& o = Make(std::move(name), position);
        auto& body = o.AddComponent<Rigidbody>();
        body.mass = mass;
        o.AddComponent<SphereCollider>().radius = radius;
        return body;
    }

    // Adds no Rigidbody. The returned collider's address can be compared with the one an EventLog
    // stores.
    BoxCollider& Trigger(std::string name, Vector3 position, Vector3 size) {
        Object& o = Make(std::move(name), position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return box;
    }

    FakePrefs prefs;
    // Must stay declared after prefs: the engine is constructed from it, and members are destroyed
    // in reverse order, so the engine goes first.
    engine::Engine engine{prefs};
};

// Near-equality of vectors, printing both on failure.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance) {
    const Vector3 d = actual - expected;
    // The limit is inclusive and applies to each axis, not to the distance: with a tolerance of
    // 0.5, a difference of 0.5 on all three axes passes though its length is about 0.87. A NaN
    // difference fails.
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
           << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace physics_test
