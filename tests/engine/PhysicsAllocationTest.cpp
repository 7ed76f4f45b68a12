// Counts heap allocations (ours through operator new, Bullet's through its allocator hook)
// while a scene with contacts, triggers, moving colliders and casts runs in its steady state.

#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "PhysicsFixture.h"
#include "engine/ParticleSystem.h"
#include "engine/physics/Joint.h"

#include "support/CountingNew.h"

namespace physics_test {
namespace {

// Rides back and forth along X, through whatever is on its way.
class Shuttle : public Component {
public:
    float speed = 4;
    float range = 4;
    void FixedUpdate() override {
        Vector3 p = transform().position();
        p.x += direction_ * speed * time().deltaTime;
        if (std::fabs(p.x) > range) direction_ = -direction_;
        transform().SetPosition(p);
    }

private:
    float direction_ = 1;
};

// Casts the way a wheel does, before every step.
class Prober : public Component {
public:
    void OnEnable() override {
        id_ = engine().physics().AddPreStepCallback([this](float) {
            engine::RaycastHit hit;
            Rigidbody* own = GetComponent<Rigidbody>();
            if (engine().physics().Raycast(transform().position(), {0, -1, 0}, 5, hit,
                                           engine::kAllLayers, false, own))
                own->AddForceAtPosition({0, 1, 0}, hit.point);
            engine().physics().SphereCast(transform().position(), 0.2f, {0, -1, 0}, 5, hit,
                                          engine::kAllLayers, false, own);
        });
    }
    void OnDisable() override { engine().physics().RemovePreStepCallback(id_); }

private:
    int id_ = 0;
};

class PhysicsAllocationTest : public PhysicsTest {
protected:
    void SetUp() override { btAlignedAllocSetCustom(&BulletAlloc, &BulletFree); }
    void TearDown() override { btAlignedAllocSetCustom(nullptr, nullptr); }
};

TEST_F(PhysicsAllocationTest, StepsAllocateNothingOnceWarm) {
    Deck({0, 0, 0});
    Object& ramp = Make("Ramp", {10, 0, 0});
    auto& mesh = ramp.AddComponent<MeshCollider>();
    mesh.vertices = {{-2, 0, -2}, {2, 1, -2}, {2, 1, 2}, {-2, 0, 2}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 3; ++i) Box("Crate" + std::to_string(i), {-3.0f + 1.5f * i, 0.5f, 4});
    Rigidbody& cart = Box("Cart", {0, 0.5f, -4}, {1, 0.5f, 2});
    cart.gameObject().AddComponent<Prober>();
    Object& child = Make("Bumper", {0, 0.5f, -2.8f}, &cart.gameObject());
    child.AddComponent<SphereCollider>().radius = 0.3f;
    Trigger("Gate", {0, 1, 0}, {1, 3, 20}).gameObject().AddComponent<EventLog>();
    Object& sweeper = Make("Sweeper", {0, 0.5f, 0});
    sweeper.AddComponent<BoxCollider>().size = {0.5f, 1, 0.5f};
    sweeper.AddComponent<Shuttle>();
    Rigidbody& shuttle = Ball("Shuttle", {0, 0.5f, 8});
    shuttle.isKinematic = true;
    shuttle.gameObject().AddComponent<Shuttle>();
    auto& shuttleLog = shuttle.gameObject().AddComponent<EventLog>();
    shuttleLog.triggers.reserve(1000);

    Steps(400);  // several trips of the shuttles: every buffer reaches its size
    const int enters = shuttleLog.Enters();
    counting = true;
    allocations = 0;
    Steps(100);
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(shuttleLog.Enters(), enters);  // the measured steps did make events
}

// A towed pair joined by a ball joint, and a sparkle that plays again and again.
TEST_F(PhysicsAllocationTest, JointsAndParticlesAllocateNothingOnceWarm) {
    Deck({0, 0, 0});
    Rigidbody& tractor = Box("Tractor", {0, 0.5f, 2}, {1, 1, 2}, 10);
    Rigidbody& trailer = Box("Trailer", {0, 0.5f, -0.6f}, {1, 1, 2}, 5);
    auto& joint = trailer.gameObject().AddComponent<engine::BallJoint>();
    joint.connectedBody = &tractor;
    joint.anchor = {0, 0, 1.3f};
    joint.connectedAnchor = {0, 0, -1.3f};
    auto& sparkle = Make("Sparkle", {0, 1, 0}).AddComponent<engine::ParticleSystem>();

    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            tractor.AddForce({0, 0, 40});
            if (!sparkle.isPlaying()) sparkle.Play();
            Steps(1);
        }
    };
    run(100);
    ASSERT_TRUE(joint.joined());
    counting = true;
    allocations = 0;
    run(100);
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(joint.joined());
    EXPECT_GT(sparkle.playCount(), 2);
}

}  // namespace
}  // namespace physics_test
