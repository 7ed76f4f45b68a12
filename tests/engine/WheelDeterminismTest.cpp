// The same scene and commands give the same state, bit for bit.

#include <cstdint>
#include <cstring>

#include "WheelFixture.h"

namespace wheeltest {
namespace {

class StateHash {
public:
    void Add(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash_ ^= (bits >> (8 * i)) & 0xffu;
            hash_ *= 1099511628211ull;  // FNV-1a
        }
    }
    void Add(Vector3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(Quaternion q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Drops a bus, drives the driver's loop for 20 s and hashes where everything ended up.
std::uint64_t RunAndHash(float grip) {
    WheelScene scene;
    scene.Deck();
    Bus bus = scene.MakeBus({}, Quaternion::AngleAxis(10, Vector3::up()), 1.5f);
    bus.wheels[1]->castShape = engine::WheelCast::Sphere;
    for (WheelCollider* w : bus.wheels) w->forwardFriction.stiffness = grip;
    bus.body->gameObject().AddComponent<Driver>().bus = bus;
    scene.RunFor(20);
    StateHash hash;
    hash.Add(bus.body->position());
    hash.Add(bus.body->rotation());
    hash.Add(bus.body->velocity());
    hash.Add(bus.body->angularVelocity());
    for (WheelCollider* w : bus.wheels) {
        WheelHit hit;
        w->GetGroundHit(hit);
        hash.Add(w->rpm());
        hash.Add(w->compression());
        hash.Add(hit.forwardSlip);
        hash.Add(hit.sidewaysSlip);
    }
    return hash.value();
}

TEST(WheelDeterminism, SameRunSameFinalState) {
    const std::uint64_t first = RunAndHash(1);
    EXPECT_EQ(RunAndHash(1), first);
    EXPECT_NE(RunAndHash(0.999f), first);  // the hash does see a change
}

}  // namespace
}  // namespace wheeltest
