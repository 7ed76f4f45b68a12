/*
 * Runs rigid bodies and colliders through the engine's physics world and compares the result with
 * numbers worked out by hand. The tests build a small scene, set fields or push bodies, run a
 * count of fixed steps and then read back positions, velocities, events, log lines or ray hits.
 * Values that belong to a given step are held to tight tolerances, while contacts, friction and
 * bounces get wider ones. Two helpers at namespace level, HashBodies and RunPile, replay a whole
 * scene to show that equal input gives equal bits.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
namespace RC = engine::RigidbodyConstraints;

// Must equal the gravity the world uses, since the expected falls and speeds are computed from it.
constexpr float kG = 9.81f;

// Height fallen after n steps of Bullet's semi-implicit Euler from rest.
float FallenAfter(int steps, float dt) {
    // Each step adds g dt to the speed first and then moves by the new speed, so the distances are
    // 1, 2, 3... times g dt^2 and sum to n(n+1)/2 of them. With dt = 0.02, 20 steps give 9.81 *
    // 0.0004 * 210 = 0.824 m, where the textbook g t^2 / 2 would give 0.785 m and fail the tight
    // tolerances.
    return kG * dt * dt * static_cast<float>(steps) * static_cast<float>(steps + 1) / 2;
}

// ---------------------------------------------------------------------------------------------
// Falling and landing

enum class DeckKind { Box, Mesh };

// Runs the same landing on a solid box and on a flat sheet of two triangles, so both kinds of deck
// must behave alike.
class FallingBoxTest : public PhysicsTest, public ::testing::WithParamInterface<DeckKind> {
protected:
    void MakeDeck() {
        if (GetParam() == DeckKind::Box) {
            Deck({0, 0, 0});
            return;
        }
        Object& o = Make("Deck", {0, 0, 0});
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
        // The triangles share the diagonal from vertex 0 to vertex 2, which passes under the
        // origin where the box lands, so the box touches both of them.
        mesh.indices = {0, 1, 2, 0, 2, 3};
    }
};

TEST_P(FallingBoxTest, FallsUnderGravityAndLandsAtTheAnalyticTime) {
    MakeDeck();
    const float drop = 2.0f;
    Rigidbody& box = Box("Box", {0, 0.5f + drop, 0});
    auto& log = box.gameObject().AddComponent<EventLog>();

    // 20 steps are 0.4 s and the landing comes at about 0.64 s, so the box is still in free fall
    // here.
    Steps(20);
    EXPECT_NEAR(box.transform().position().y, 0.5f + drop - FallenAfter(20, dt()), 1e-4f);
    EXPECT_NEAR(box.velocity().y, -kG * 20 * dt(), 1e-4f);

    Steps(130);
    // One landing must give one collision event, even though the contact lasts for the rest of the
    // run and may span two triangles.
    ASSERT_EQ(log.collisions.size(), 1u);
    // The bottom of the box falls 2 m, so t = sqrt(4 / 9.81) = 0.639 s. Stepping only sees
    // contacts every 0.02 s, hence a margin of two steps.
    const double landing = std::sqrt(2 * drop / kG);
    EXPECT_NEAR(log.collisions[0].time, landing, 2 * dt());
    EXPECT_TRUE(Near(box.transform().position(), {0, 0.5f, 0}, 0.01f));
    EXPECT_TRUE(Near(box.velocity(), Vector3::zero(), 0.05f));
    EXPECT_LT(engine::Angle(box.transform().rotation(), Quaternion::identity()), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Decks, FallingBoxTest, ::testing::Values(DeckKind::Box, DeckKind::Mesh),
                         [](const auto& info) {
                             return info.param == DeckKind::Box ? "BoxDeck" : "MeshDeck";
                         });

// ---------------------------------------------------------------------------------------------
// Forces and torques

struct ForceCase {
    const char* name;
    ForceMode mode;
    float deltaV;      // after one step, for 10 N-ish along X on 2 kg
    float deltaOmega;  // after one step, for 0.1 N m-ish about Y on I = 0.2 kg m^2
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsTheModeSays) {
    // A solid sphere has I = 2/5 m r^2 = 0.4 * 2 * 0.25 = 0.2. A mass of 2 and an inertia of 0.2
    // differ from 1 and from each other, so a mode that forgot to divide, or divided by the wrong
    // one, gives a wrong number.
    Rigidbody& ball = Ball("Ball", {0, 5, 0}, 0.5f, 2.0f);
    ball.useGravity = false;
    ball.angularDrag = 0;
    ASSERT_TRUE(Near(ball.inertiaTensor(), {0.2f, 0.2f, 0.2f}, 1e-6f));

    ball.AddForce({10, 0, 0}, GetParam().mode);
    ball.AddTorque({0, 0.1f, 0}, GetParam().mode);
    Steps(1);
    EXPECT_TRUE(Near(ball.velocity(), {GetParam().deltaV, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(ball.angularVelocity(), {0, GetParam().deltaOmega, 0}, 1e-5f));

    // Force and Acceleration are spent by the first step; if they stayed on the body, the second
    // would double the change. Impulse and VelocityChange must not be applied again either.
    Steps(1);  // forces act for one step only
    EXPECT_TRUE(Near(ball.velocity(), {GetParam().deltaV, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(ball.angularVelocity(), {0, GetParam().deltaOmega, 0}, 1e-5f));
}

// Force divides by mass and multiplies by dt: 10 / 2 * 0.02 = 0.1, and 0.1 / 0.2 * 0.02 = 0.01 for
// the torque. Acceleration leaves out the mass: 10 * 0.02 = 0.2. Impulse leaves out dt: 10 / 2 =
// 5. VelocityChange leaves out both, so the input comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f, 0.01f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f, 0.002f},
                      ForceCase{"Impulse", ForceMode::Impulse, 5.0f, 0.5f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RelativeForcesAndTorquesUseTheBodysAxes) {
    Rigidbody& ball = Ball("Ball", {0, 5, 0});
    ball.useGravity = false;
    ball.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // forward is now +X
    // After the quarter turn about Y the body's +Z points along world +X and its +X along world
    // -Z, which gives the two expected vectors. No step runs before they are read: a
    // VelocityChange shows in the velocity at once.
    ball.AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    ball.AddRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_TRUE(Near(ball.velocity(), {3, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(ball.angularVelocity(), {0, 0, -1}, 1e-5f));
}

TEST_F(PhysicsTest, ForceAtPositionSpinsTheBodyAboutItsCentreOfMass) {
    // A unit cube of 1 kg: I = 1/6 kg m^2 about every axis.
    Rigidbody& box = Box("Box", {0, 5, 0});
    box.useGravity = false;
    box.angularDrag = 0;
    box.AddForceAtPosition({1, 0, 0}, {0, 5.5f, 0}, ForceMode::Impulse);
    EXPECT_TRUE(Near(box.velocity(), {1, 0, 0}, 1e-5f));
    // r x J = (0, 0.5, 0) x (1, 0, 0) = (0, 0, -0.5); times 6.
    EXPECT_TRUE(Near(box.angularVelocity(), {0, 0, -3}, 1e-4f));
    // A point moves at v + w x r. With w = (0, 0, -3), the top at r = (0, 0.5, 0) gains 1.5 along
    // X and moves at 2.5, while the bottom loses 1.5 and moves at -0.5.
    EXPECT_TRUE(Near(box.GetPointVelocity({0, 5.5f, 0}), {2.5f, 0, 0}, 1e-4f));
    EXPECT_TRUE(Near(box.GetPointVelocity({0, 4.5f, 0}), {-0.5f, 0, 0}, 1e-4f));
    EXPECT_TRUE(Near(box.GetRelativePointVelocity({0, 0.5f, 0}), {2.5f, 0, 0}, 1e-4f));

    Rigidbody& pushed = Box("Pushed", {5, 5, 0});
    pushed.useGravity = false;
    pushed.angularDrag = 0;
    // The default mode is Force, so 1 N acts for one step: the same push as the impulse above,
    // scaled by dt.
    pushed.AddForceAtPosition({1, 0, 0}, {5, 5.5f, 0});
    Steps(1);
    EXPECT_TRUE(Near(pushed.velocity(), {dt(), 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(pushed.angularVelocity(), {0, 0, -3 * dt()}, 1e-4f));
}

// Pushes at a point's offset, taken once, are the pushes at the point itself, to the bit: on a
// body turned, moving and spinning, with its centre of mass off its origin.
TEST_F(PhysicsTest, VelocityAndImpulseAtAnOffsetMatchThoseAtThePoint) {
    // Both bodies come from this one function, with the same place, turn and speeds, because
    // results can only match to the bit if the two start from identical floats.
    auto tilted = [&](std::string name, Vector3 at) -> Rigidbody& {
        Rigidbody& body = Box(std::move(name), at, {2, 1, 5}, 700);
        body.transform().SetRotation(Quaternion::Euler({7, 31, -4}));
        body.SetCenterOfMass({0.3f, -0.4f, 1.1f});
        body.SetVelocity({3.1f, -0.2f, 7.3f});
        body.SetAngularVelocity({0.4f, -1.3f, 0.7f});
        return body;
    };
    Rigidbody& byPoint = tilted("ByPoint", {0, 5, 0});
    Rigidbody& byOffset = tilted("ByOffset", {0, 5, 0});
    byOffset.gameObject().SetLayer(3);
    // The two bodies fill the same space, so their layers are kept from colliding and neither can
    // disturb the other.
    physics().SetLayerCollision(0, 3, false);
    physics().SyncTransforms();
    const Vector3 points[] = {{0.9f, 4.2f, 2.3f}, {-1.1f, 4.4f, -2.6f}, {0, 5, 0}};
    const Vector3 impulses[] = {{120, 3400, -75}, {-900, 10, 2500}, {0, 0, 0}};
    auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (std::size_t i = 0; i < std::size(points); ++i) {
        const Vector3 offset = byOffset.OffsetFromCenterOfMass(points[i]);
        // Speeds are compared before each push and again after it. The pushes add up over the
        // three points, so a difference made by the first would carry into the later ones. The
        // last impulse is zero and must leave both bodies equal too.
        EXPECT_TRUE(same(byOffset.VelocityAtOffset(offset), byPoint.GetPointVelocity(points[i])));
        byPoint.AddForceAtPosition(impulses[i], points[i], ForceMode::Impulse);
        byOffset.AddImpulseAtOffset(impulses[i], offset);
        EXPECT_TRUE(same(byOffset.velocity(), byPoint.velocity()));
        EXPECT_TRUE(same(byOffset.angularVelocity(), byPoint.angularVelocity()));
    }
    // Without this check the comparisons would also pass if neither kind of push did anything.
    EXPECT_FALSE(same(byOffset.velocity(), {3.1f, -0.2f, 7.3f}));  // the pushes took
}

TEST_F(PhysicsTest, AngularVelocityIsCappedAtMaxAngularVelocity) {
    Rigidbody& capped = Ball("Capped", {0, 5, 0});
    Rigidbody& free = Ball("Free", {5, 5, 0});
    for (Rigidbody* b : {&capped, &free}) {
        b->useGravity = false;
        b->angularDrag = 0;
        b->SetAngularVelocity({0, 20, 0});
    }
    // Only this body gets a higher limit. The other keeps the default, which cuts its 20 rad/s to
    // 7 in the step; with angular drag at 0 on both, nothing else slows the spin.
    free.maxAngularVelocity = 50;
    Steps(1);
    EXPECT_TRUE(Near(capped.angularVelocity(), {0, 7, 0}, 1e-4f));
    EXPECT_TRUE(Near(free.angularVelocity(), {0, 20, 0}, 1e-4f));
}

TEST_F(PhysicsTest, DragDividesVelocitiesByOnePlusDtDragEachStep) {
    Rigidbody& ball = Ball("Ball", {0, 5, 0});
    ball.useGravity = false;
    ball.drag = 1;
    ball.angularDrag = 2;
    ball.SetVelocity({10, 0, 0});
    ball.SetAngularVelocity({0, 5, 0});
    Steps(50);
    // 50 steps of division by 1.02 leave 10 / 2.692 = 3.715. The smooth decay 10 e^-1 = 3.679 is
    // outside the tolerance, so the check tells the two formulas apart. The spin divides by 1.04 a
    // step and ends near 5 / 7.107 = 0.704.
    EXPECT_NEAR(ball.velocity().x, 10 / std::pow(1 + dt() * 1, 50.0f), 1e-3f);
    EXPECT_NEAR(ball.angularVelocity().y, 5 / std::pow(1 + dt() * 2, 50.0f), 1e-3f);
}

struct AxisCase {
    const char* name;
    unsigned constraints;
    Vector3 velocity;
    Vector3 angularVelocity;
};

// Each case names the frozen axes and the velocities left after the same push on all six. A frozen
// axis must read zero and a free one must keep its full share, so a mask applied to the wrong axis
// shows up either way.
class ConstraintTest : public PhysicsTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(ConstraintTest, FrozenAxesIgnoreVelocityChanges) {
    Rigidbody& ball = Ball("Ball", {0, 5, 0});
    ball.useGravity = false;
    ball.angularDrag = 0;
    ball.constraints = GetParam().constraints;
    Steps(1);
    // VelocityChange ignores mass and inertia, so the numbers pushed in are the ones expected back
    // on the free axes.
    ball.AddForce({1, 2, 3}, ForceMode::VelocityChange);
    ball.AddTorque({0.1f, 0.2f, 0.3f}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_TRUE(Near(ball.velocity(), GetParam().velocity, 1e-5f));
    EXPECT_TRUE(Near(ball.angularVelocity(), GetParam().angularVelocity, 1e-5f));
}

INSTANTIATE_TEST_SUITE_P(
    Axes, ConstraintTest,
    ::testing::Values(AxisCase{"None", RC::None, {1, 2, 3}, {0.1f, 0.2f, 0.3f}},
                      AxisCase{"PositionXZ",
                               RC::FreezePositionX | RC::FreezePositionZ,
                               {0, 2, 0},
                               {0.1f, 0.2f, 0.3f}},
                      AxisCase{"RotationY", RC::FreezeRotationY, {1, 2, 3}, {0.1f, 0, 0.3f}},
                      AxisCase{"All", RC::FreezeAll, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, GravityCanBeTurnedOffOrLockedOutPerBody) {
    Rigidbody& falling = Ball("Falling", {0, 10, 0});
    Rigidbody& floating = Ball("Floating", {5, 10, 0});
    floating.useGravity = false;
    Rigidbody& locked = Ball("Locked", {10, 10, 0});
    // Gravity stays on for this body; it is the frozen Y axis that has to cancel it.
    locked.constraints = RC::FreezePositionY;
    Steps(25);
    EXPECT_NEAR(falling.transform().position().y, 10 - FallenAfter(25, dt()), 1e-4f);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 10);
    EXPECT_FLOAT_EQ(locked.transform().position().y, 10);

    floating.useGravity = true;  // fields are live
    Steps(1);
    // One step from rest gives g dt = 0.196 m/s. More would mean that gravity had been gathered up
    // during the 25 steps in which it was off.
    EXPECT_NEAR(floating.velocity().y, -kG * dt(), 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Transforms and time

TEST_F(PhysicsTest, MovingTheTransformTeleportsADynamicBodyThatKeepsItsVelocity) {
    Rigidbody& ball = Ball("Ball", {0, 5, 0});
    ball.useGravity = false;
    ball.SetVelocity({1, 0, 0});
    Steps(5);
    EXPECT_TRUE(Near(ball.transform().position(), {5 * dt(), 5, 0}, 1e-5f));

    // The new pose is written to the transform, not to the body. The next step must start from it,
    // so the ball ends at 10 + 0.02 and not near its old place, and the turn must not rotate its
    // world velocity.
    ball.transform().SetPositionAndRotation({10, 2, 3}, Quaternion::Euler(0, 90, 0));
    Steps(1);
    EXPECT_TRUE(Near(ball.transform().position(), {10 + dt(), 2, 3}, 1e-5f));
    EXPECT_TRUE(Near(ball.velocity(), {1, 0, 0}, 1e-5f));
    EXPECT_LT(engine::Angle(ball.rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoPhysicsStep) {
    Rigidbody& box = Box("Box", {0, 10, 0});
    Steps(5);
    const Vector3 position = box.transform().position();
    const Vector3 velocity = box.velocity();
    engine.time().timeScale = 0;
    Steps(30);
    // Compared exactly: with no step run, not even the last bit may change, although the body was
    // falling when time stopped.
    EXPECT_EQ(box.transform().position(), position);
    EXPECT_EQ(box.velocity(), velocity);
    engine.time().timeScale = 1;
    Steps(1);
    EXPECT_LT(box.transform().position().y, position.y);
}

TEST_F(PhysicsTest, VelocitySetByASceneBuilderAppliesWhenTheBodyJoins) {
    engine.RegisterScene("Start", [](engine::Engine& e) {
        Object& o = e.CreateObject("Ball");
        auto& body = o.AddComponent<Rigidbody>();
        body.useGravity = false;
        // Set while the scene is still being built and before the body has a collider, so the
        // value has to be kept until the body enters the world.
        body.SetVelocity({2, 0, 0});
        o.AddComponent<SphereCollider>();
    });
    engine.LoadScene("Start");
    Steps(10);  // the load and the first step share the first frame
    Object* ball = engine.Find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(Near(ball->GetComponent<Rigidbody>()->velocity(), {2, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(ball->transform().position(), {2 * 10 * dt(), 0, 0}, 1e-4f));
}

// ---------------------------------------------------------------------------------------------
// Kinematic and moving colliders

struct PusherCase {
    const char* name;
    bool kinematicBody;  // else a static collider moved by code
};

class PusherTest : public PhysicsTest, public ::testing::WithParamInterface<PusherCase> {};

TEST_P(PusherTest, ColliderMovedByCodePushesADynamicBody) {
    Deck({0, 0, 0});
    Object& pusher = Make("Pusher", {-3, 0.5f, 0});
    pusher.AddComponent<BoxCollider>();
    Rigidbody* kinematic = nullptr;
    if (GetParam().kinematicBody) {
        kinematic = &pusher.AddComponent<Rigidbody>();
        kinematic->isKinematic = true;
    }
    pusher.AddComponent<Mover>().velocity = {1, 0, 0};
    Rigidbody& target = Box("Target", {0, 0.5f, 0});

    // The faces start 2 m apart, so the contact begins after 2 s and the target is pushed for the
    // other 2 s.
    Steps(200);  // 4 s at 1 m/s: the pusher's face ends at x = 1.5
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-3f);
    // Touching the pusher's face puts the target's centre at 1.5 + 0.5 = 2. The lower bound allows
    // a little overlap, and the upper one fails if the target is flung ahead instead of pushed.
    EXPECT_GT(target.transform().position().x, 1.8f);
    EXPECT_LT(target.transform().position().x, 3.0f);
    EXPECT_NEAR(target.transform().position().y, 0.5f, 0.02f);
    if (kinematic) {
        EXPECT_TRUE(Near(kinematic->velocity(), {1, 0, 0}, 1e-3f));
    }
}

INSTANTIATE_TEST_SUITE_P(Pushers, PusherTest,
                         ::testing::Values(PusherCase{"KinematicBody", true},
                                           PusherCase{"StaticCollider", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicBodyIsNotPushedAndIgnoresForces) {
    Rigidbody& wall = Box("Wall", {0, 0, 0}, {1, 4, 4});
    wall.isKinematic = true;
    Rigidbody& ball = Ball("Ball", {-3, 0, 0});
    ball.useGravity = false;
    ball.SetVelocity({5, 0, 0});
    // A velocity change of 100 m/s would move the wall 2 m in a single step if it were taken.
    wall.AddForce({100, 0, 0}, ForceMode::VelocityChange);
    Steps(50);
    EXPECT_EQ(wall.transform().position(), Vector3::zero());
    EXPECT_LT(ball.velocity().x, 0.1f);
    // The wall's face is at -0.5 and the ball's radius is 0.5, so the ball stops near -1. It gets
    // there after 0.4 s of the 1 s run.
    EXPECT_LT(ball.transform().position().x, -0.9f);
}

// ---------------------------------------------------------------------------------------------
// Compound bodies and centre of mass

TEST_F(PhysicsTest, CollidersOnChildObjectsFormOneBody) {
    Deck({0, 0, 0});
    Object& bus = Make("Bus", {0, 3, 0});
    Rigidbody& body = bus.AddComponent<Rigidbody>();
    body.mass = 1000;
    auto addWheelBlock = [&](const char* name, float z) -> Collider& {
        Object& block = Make(name, {0, 0, 0}, &bus);
        block.transform().SetLocalPosition({0, 0.5f, z});
        auto& box = block.AddComponent<BoxCollider>();
        box.size = {2, 1, 1};
        return box;
    };
    Collider& front = addWheelBlock("Front", 2);
    Collider& back = addWheelBlock("Back", -2);
    Object& trailer = Make("Trailer", {0, 0, 0}, &bus);
    trailer.transform().SetLocalPosition({0, 0.5f, -6});
    // A child with its own Rigidbody starts a new body: the collider beside it belongs to that one
    // and not to the bus above it, and so stays out of the bus's centre of mass.
    Rigidbody& trailerBody = trailer.AddComponent<Rigidbody>();
    Collider& trailerBox = trailer.AddComponent<BoxCollider>();

    Steps(150);
    EXPECT_EQ(front.attachedRigidbody(), &body);
    EXPECT_EQ(back.attachedRigidbody(), &body);
    EXPECT_EQ(trailerBox.attachedRigidbody(), &trailerBody);
    EXPECT_TRUE(Near(body.centerOfMass(), {0, 0.5f, 0}, 1e-5f));
    // The blocks reach from local y = 0 to y = 1, so the bus comes to rest with its origin level
    // with the top of the deck.
    EXPECT_TRUE(Near(bus.transform().position(), {0, 0, 0}, 0.02f));
    EXPECT_LT(engine::Angle(bus.transform().rotation(), Quaternion::identity()), 0.5f);
    // The body moves the bus object alone; the children ride along and their local positions stay
    // exactly as they were set.
    EXPECT_EQ(front.transform().localPosition(), (Vector3{0, 0.5f, 2}));
    EXPECT_NEAR(trailer.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, CentreOfMassAndInertiaComeFromTheColliders) {
    Object& root = Make("Root", {0, 5, 0});
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.angularDrag = 0;
    root.AddComponent<BoxCollider>();
    Object& top = Make("Top", {0, 0, 0}, &root);
    top.transform().SetLocalPosition({0, 2, 0});
    top.AddComponent<BoxCollider>();

    // Two unit cubes of 0.5 kg, 1 m either side of the centre: 1/6 + 1 about X and Z.
    EXPECT_TRUE(Near(body.centerOfMass(), {0, 1, 0}, 1e-6f));
    EXPECT_TRUE(Near(body.worldCenterOfMass(), {0, 6, 0}, 1e-5f));
    // Each cube adds 0.5 / 6 about its own centre and 0.5 * 1^2 for its distance from the shared
    // one. Two of them make 1/6 + 1 about X and Z; about Y they lie on the axis, so only 1/6 is
    // left.
    EXPECT_TRUE(Near(body.inertiaTensor(), {1.0f / 6 + 1, 1.0f / 6, 1.0f / 6 + 1}, 1e-5f));
    Steps(10);
    // The object's origin lies 1 m below the centre of mass. A slip in converting between the two
    // would move the object even though nothing acts on it.
    EXPECT_TRUE(Near(root.transform().position(), {0, 5, 0}, 1e-5f));

    body.AddForceAtPosition({0, 0, 1}, body.worldCenterOfMass(), ForceMode::Impulse);
    EXPECT_TRUE(Near(body.angularVelocity(), Vector3::zero(), 1e-6f));
    // Clears the speed from the impulse, so that the next steps can again expect the object to
    // stay where it is.
    body.SetVelocity({});

    body.SetCenterOfMass({0, 0, 0});
    EXPECT_TRUE(Near(body.centerOfMass(), {0, 0, 0}, 1e-6f));
    // Measured from the origin the cubes are now 0 and 2 m away, so the distance part is 0.5 * 2^2
    // = 2 in place of 1. Moving the centre changes the inertia as well, but the total mass and the
    // object's place stay as they were.
    EXPECT_TRUE(Near(body.inertiaTensor(), {1.0f / 6 + 2, 1.0f / 6, 1.0f / 6 + 2}, 1e-5f));
    Steps(10);
    EXPECT_TRUE(Near(root.transform().position(), {0, 5, 0}, 1e-5f));
    body.ResetCenterOfMass();
    EXPECT_TRUE(Near(body.centerOfMass(), {0, 1, 0}, 1e-6f));
}

// ---------------------------------------------------------------------------------------------
// Sleeping and support

TEST_F(PhysicsTest, RestingBodySleepsStaysPutAndWakesOnAForce) {
    Deck({0, 0, 0});
    Rigidbody& box = Box("Box", {0, 0.55f, 0});
    Steps(200);
    // The 5 cm drop has to settle and the body fall asleep within 4 s; the checks below mean
    // nothing if it is still awake.
    ASSERT_TRUE(box.IsSleeping());
    const Vector3 parked = box.transform().position();
    Steps(100);
    // Exact equality: a sleeping body is not simulated, so it may not creep at all.
    EXPECT_EQ(box.transform().position(), parked);

    box.AddForce({0, 0, 5}, ForceMode::VelocityChange);
    EXPECT_FALSE(box.IsSleeping());
    Steps(5);
    EXPECT_GT(box.transform().position().z, parked.z + 0.1f);

    Rigidbody& ball = Ball("Ball", {10, 5, 0});
    ball.useGravity = false;
    ball.SetVelocity({1, 0, 0});
    // Put to sleep in mid-air with a speed of 1 m/s: awake, it would cover 0.1 m in the five steps
    // below.
    ball.Sleep();
    EXPECT_TRUE(ball.IsSleeping());
    Steps(5);
    EXPECT_TRUE(Near(ball.transform().position(), {10, 5, 0}, 1e-6f));
    ball.WakeUp();
    EXPECT_FALSE(ball.IsSleeping());
}

enum class Removal { Deactivate, DisableCollider, DestroyObject };

// A sleeping body is not simulated, so it would hang in the air if taking its support away did not
// wake it. Each way of losing the deck has to do so.
class SupportRemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(SupportRemovalTest, SleepingBodyFallsWhenItsSupportGoes) {
    BoxCollider& deck = Deck({0, 0, 0});
    Rigidbody& box = Box("Box", {0, 0.5f, 0});
    Steps(200);
    ASSERT_TRUE(box.IsSleeping());
    switch (GetParam()) {
        case Removal::Deactivate:
            deck.gameObject().SetActive(false);
            break;
        case Removal::DisableCollider:
            deck.SetEnabled(false);
            break;
        case Removal::DestroyObject:
            engine.Destroy(deck.gameObject());
            break;
    }
    Steps(20);
    // 20 steps of free fall from 0.5 m end near -0.32 m. A box that woke many steps late would
    // still be above zero.
    EXPECT_LT(box.transform().position().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Ways, SupportRemovalTest,
                         ::testing::Values(Removal::Deactivate, Removal::DisableCollider,
                                           Removal::DestroyObject),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Removal::Deactivate:
                                     return "Deactivate";
                                 case Removal::DisableCollider:
                                     return "DisableCollider";
                                 // Leaves the switch so that the last name is returned after it,
                                 // which gives the function a return on every path.
                                 case Removal::DestroyObject:
                                     break;
                             }
                             return "DestroyObject";
                         });

// ---------------------------------------------------------------------------------------------
// Colliders that cannot be built

struct BadShapeCase {
    const char* name;
    std::function<void(Object&)> setup;
    const char* error;
};

class BadShapeTest : public PhysicsTest, public ::testing::WithParamInterface<BadShapeCase> {};

TEST_P(BadShapeTest, IsLeftOutWithAClearError) {
    // The sink goes in before the collider exists, so no message can slip past it.
    auto& capture = engine.log().AddSink<engine::CaptureSink>();
    Object& deck = Make("Deck", {0, 0, 0});
    GetParam().setup(deck);
    Rigidbody& box = Box("Box", {0, 1, 0});
    Steps(50);
    // Unheld, the box falls about 5 m in 50 steps, from 1 to near -4. A deck that did get built
    // would stop it at about 0.5.
    EXPECT_LT(box.transform().position().y, -1.0f);  // nothing held it
    // Exactly one line over 50 steps: the collider is reported once and not again on each step.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(capture.lines()[0].text, GetParam().error);
}

// Three vertices make 0, 1 and 2 the valid indices, so each case below breaks a single rule about
// the index list.
void SetMesh(Object& o, std::vector<int> indices) {
    auto& mesh = o.AddComponent<MeshCollider>();
    mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
    mesh.indices = std::move(indices);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BadShapeTest,
    ::testing::Values(
        BadShapeCase{"MeshWithoutTriangles", [](Object& o) { SetMesh(o, {}); },
                     "MeshCollider on 'Deck' is left out of physics: it has no triangles"},
        BadShapeCase{"MeshWithPartialTriangle",
                     [](Object& o) {
                         SetMesh(o, {0, 1, 2, 0});
                     },
                     "MeshCollider on 'Deck' is left out of physics: its 4 indices are not whole "
                     "triangles"},
        BadShapeCase{"MeshIndexPastTheEnd",
                     [](Object& o) {
                         // 3 is the first index past the end, the value that an off-by-one check
                         // would let through. The message gives its place in the list, 2, and then
                         // its value.
                         SetMesh(o, {0, 1, 3});
                     },
                     "MeshCollider on 'Deck' is left out of physics: index 2 (3) is outside its 3 "
                     "vertices"},
        BadShapeCase{"MeshNegativeIndex",
                     [](Object& o) {
                         SetMesh(o, {0, -1, 2});
                     },
                     "MeshCollider on 'Deck' is left out of physics: index 1 (-1) is outside its "
                     "3 vertices"},
        BadShapeCase{"FlatBox",
                     [](Object& o) {
                         o.AddComponent<BoxCollider>().size = {10, 0, 10};
                     },
                     "BoxCollider on 'Deck' has no volume; it is left out of physics"},
        BadShapeCase{"ZeroSphere", [](Object& o) { o.AddComponent<SphereCollider>().radius = 0; },
                     "SphereCollider on 'Deck' has no radius; it is left out of physics"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, MeshColliderUnderABodyIsLeftOutWithAWarning) {
    auto& capture = engine.log().AddSink<engine::CaptureSink>();
    Rigidbody& body = Box("Root", {0, 10, 0});
    Object& child = Make("Child", {0, 10, 0}, &body.gameObject());
    SetMesh(child, {0, 1, 2});
    Steps(10);
    EXPECT_TRUE(capture.Contains(
        engine::LogLevel::Warning,
        "Collider on 'Child' cannot move with the Rigidbody of 'Root'; it is left out of physics"));
    // Leaving the child out must not harm the parent: the body keeps its own box and falls as any
    // other.
    EXPECT_NEAR(body.transform().position().y, 10 - FallenAfter(10, dt()), 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Pre-step callbacks

TEST_F(PhysicsTest, PreStepForcesActInTheSameStep) {
    Rigidbody& ball = Ball("Ball", {0, 5, 0}, 0.5f, 2.0f);
    ball.useGravity = false;
    float seenDt = 0;
    physics().AddPreStepCallback([&](float stepDt) {
        seenDt = stepDt;
        // 10 N on 2 kg for 0.02 s adds 0.1 m/s. If the force waited for the following step, the
        // first reading would be 0 and the second 0.1.
        ball.AddForce({10, 0, 0});
    });
    Steps(1);
    EXPECT_FLOAT_EQ(seenDt, dt());
    EXPECT_NEAR(ball.velocity().x, 0.1f, 1e-5f);
    Steps(1);
    EXPECT_NEAR(ball.velocity().x, 0.2f, 1e-5f);
}

TEST_F(PhysicsTest, PreStepCallbacksRunInOrderAndMayBeAddedOrRemovedWhileRunning) {
    std::vector<int> calls;
    int second = 0;
    physics().AddPreStepCallback([&](float) { calls.push_back(1); });
    // The id is known only once this call returns, so the callback captures the variable by
    // reference and reads it later, when a step runs it.
    second = physics().AddPreStepCallback([&](float) {
        calls.push_back(2);
        physics().RemovePreStepCallback(second);
    });
    physics().AddPreStepCallback([&](float) {
        calls.push_back(3);
        // The size is 3 only in the first step, so just one callback is added; in the second step
        // it is already 5 here.
        if (calls.size() == 3) physics().AddPreStepCallback([&](float) { calls.push_back(4); });
    });
    Steps(2);
    // In the first step the second callback removes itself and the third still runs; the one added
    // there waits for the next step. The second step then runs 1, 3 and the newcomer, 4.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3, 4}));
}

// ---------------------------------------------------------------------------------------------
// Determinism

std::uint64_t HashBodies(engine::Engine& e) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](float value) {
        std::uint32_t bits;
        // Hashes the bits of the float and not a rounded value, so a difference in the last place
        // changes the result. Copying the bytes is the defined way to read them as an integer.
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            // Takes one byte at a time, lowest first, and multiplies after each, so the order of
            // the values matters as well as the values. Objects therefore have to be visited in
            // the same order in both runs.
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    e.ForEachObject([&](Object& o) {
        const Rigidbody* body = o.GetComponent<Rigidbody>();
        // Objects without a body, such as the deck and the pusher in RunPile, add nothing to the
        // hash.
        if (!body) return;
        for (const Vector3& v :
             {o.transform().position(), body->velocity(), body->angularVelocity()}) {
            mix(v.x);
            mix(v.y);
            mix(v.z);
        }
        const Quaternion q = o.transform().rotation();
        for (float f : {q.x, q.y, q.z, q.w}) mix(f);
    });
    return hash;
}

// A pile of boxes hit by a ball and a pusher, over 6 s.
std::uint64_t RunPile(float ballOffset) {
    // Each run has its own prefs and engine, so nothing carries over from the one before. The
    // prefs are declared first and so outlive the engine that was given them.
    FakePrefs prefs;
    engine::Engine e(prefs);
    Object& deck = e.CreateObject("Deck");
    deck.transform().SetPosition({0, -0.5f, 0});
    deck.AddComponent<BoxCollider>().size = {40, 1, 40};
    for (int i = 0; i < 6; ++i) {
        Object& o = e.CreateObject("Box" + std::to_string(i));
        // Two layers of three: i % 3 picks the column and i / 3, an integer division, the layer.
        // Box 4 stands at x = 1.05 - 1 = 0.05 and y = 0.5 + 1.05 = 1.55. The spacing of 1.05
        // leaves 5 cm between the unit boxes, so none overlap at the start.
        o.transform().SetPosition({static_cast<float>(i % 3) * 1.05f - 1, 0.5f + 1.05f * (i / 3),
                                   static_cast<float>(i % 2) * 0.1f});
        o.AddComponent<Rigidbody>().mass = 1 + static_cast<float>(i);
        o.AddComponent<BoxCollider>();
    }
    Object& ball = e.CreateObject("Ball");
    // The offset shifts only the ball's starting point; the rest of the scene is the same in each
    // run.
    ball.transform().SetPosition({-8 + ballOffset, 0.6f, 0.2f});
    auto& ballBody = ball.AddComponent<Rigidbody>();
    ballBody.mass = 5;
    ballBody.SetVelocity({9, 0, 0});
    ball.AddComponent<SphereCollider>().radius = 0.6f;
    Object& pusher = e.CreateObject("Pusher");
    pusher.transform().SetPosition({0, 0.5f, -6});
    pusher.AddComponent<BoxCollider>().size = {4, 1, 1};
    pusher.AddComponent<Mover>().velocity = {0, 0, 1.5f};
    // Each tick passes one fixed step's worth of time, so the result does not depend on the real
    // frame rate.
    for (int i = 0; i < 300; ++i) e.Tick(e.time().fixedDeltaTime);
    return HashBodies(e);
}

TEST(PhysicsDeterminism, IdenticalRunsEndInTheSameState) {
    const std::uint64_t first = RunPile(0);
    EXPECT_EQ(RunPile(0), first);
    // A shift of 1 mm is enough to change the outcome. Without this check, a hash that ignored the
    // bodies would pass the line above.
    EXPECT_NE(RunPile(0.001f), first);  // the hash does see the state
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

using engine::ForceMode;

// ---------------------------------------------------------------------------------------------
// Mesh decks

// A strip of 1 m squares along X, two triangles each, wound up or down.
void Strip(Object& o, bool faceUp) {
    auto& mesh = o.AddComponent<MeshCollider>();
    // Adds 41 pairs of vertices, even indices at z = -2 and odd ones at z = 2, so neighbouring
    // pieces share an edge.
    for (int i = -20; i <= 20; ++i) {
        mesh.vertices.push_back({static_cast<float>(i), 0, -2});
        mesh.vertices.push_back({static_cast<float>(i), 0, 2});
    }
    for (int i = 0; i < 40; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;  // a, c along -Z; b, d along +Z
        // Going a, b, c, the edge along +Z crossed with the edge along +X points to +Y, so the
        // face looks up; swapping the last two turns it down. The first piece facing up is 0, 1,
        // 2, 2, 1, 3.
        if (faceUp)
            mesh.indices.insert(mesh.indices.end(), {a, b, c, c, b, d});
        else
            mesh.indices.insert(mesh.indices.end(), {a, c, b, c, d, b});
    }
    mesh.material.friction = 0;
}

// A box sliding over a mesh can catch on the edges between triangles even though the surface is
// flat. The parameter is the winding, since the deck has to be smooth from either side.
class SeamTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SeamTest, BoxSlidesOverTheSeamsOfAMeshDeck) {
    Strip(Make("Strip", {0, 0, 0}), GetParam());
    Rigidbody& box = Box("Box", {-15, 0.25f, 0.3f}, {0.5f, 0.5f, 0.5f});
    // The strip's friction is 0 as well. Friction is averaged over the pair, so both have to be 0
    // for the box to keep its speed.
    box.GetComponent<Collider>()->material.friction = 0;
    box.SetVelocity({8, 0, 0});
    float highest = 0, fastestSpin = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // The peaks are taken after each step, because a box that hopped at a seam could be lying
        // flat again by the end.
        highest = std::max(highest, box.transform().position().y);
        fastestSpin = std::max(fastestSpin, box.angularVelocity().magnitude());
    }
    // 100 steps at 8 m/s cover 16 m, from x = -15 to x = 1. A box stopped at a seam would fall
    // well short.
    EXPECT_NEAR(box.transform().position().x, -15 + 8 * 100 * dt(), 0.2f);
    EXPECT_NEAR(box.transform().position().y, 0.25f, 0.03f);
    EXPECT_LT(highest, 0.3f);
    EXPECT_LT(fastestSpin, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Windings, SeamTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FacingUp" : "FacingDown"; });

TEST_F(PhysicsTest, FastSmallBodyStopsOnAMeshDeckUnlessItsLayerIgnoresIt) {
    Object& deck = Make("Deck", {0, 0, 0});
    Strip(deck, true);
    deck.SetLayer(9);
    // At 0.5 m a step the 0.3 m cube moves further than its own size, so it could be above the
    // thin deck in one step and wholly below it in the next. The ghost is its twin on a layer that
    // ignores the deck's, and must not be stopped.
    Rigidbody& stone = Box("Stone", {-5, 3, 0}, {0.3f, 0.3f, 0.3f});
    Rigidbody& ghost = Box("Ghost", {5, 3, 0}, {0.3f, 0.3f, 0.3f});
    ghost.gameObject().SetLayer(8);
    physics().SetLayerCollision(8, 9, false);
    for (Rigidbody* b : {&stone, &ghost}) b->SetVelocity({0, -25, 0});  // 0.5 m a step
    Steps(50);
    EXPECT_NEAR(stone.transform().position().y, 0.15f, 0.02f);
    EXPECT_NEAR(stone.transform().position().x, -5, 0.05f);
    EXPECT_LT(ghost.transform().position().y, -20.0f);
}

// ---------------------------------------------------------------------------------------------
// Materials

struct FrictionCase {
    const char* name;
    float box, deck;
    float stoppingDistance;  // v^2 / (2 mu g) with mu the average; 0 = never stops
};

class FrictionTest : public PhysicsTest, public ::testing::WithParamInterface<FrictionCase> {};

TEST_P(FrictionTest, SlidingBoxStopsAsTheAverageFrictionSays) {
    Deck({0, 0, 0}, {200, 1, 20}).material.friction = GetParam().deck;
    Rigidbody& box = Box("Box", {-50, 0.5f, 0});
    box.GetComponent<Collider>()->material.friction = GetParam().box;
    // Lets the box settle on the deck before it is pushed, so the slide starts from a firm
    // contact.
    Steps(10);
    box.SetVelocity({6, 0, 0});
    const float start = box.transform().position().x;
    // 6 s is ample: the slower of the two stops, with an average of 0.4, takes 6 / (0.4 * 9.81) =
    // 1.5 s. Without friction the box slides 36 m and is still on the 200 m deck.
    Steps(300);
    const float slid = box.transform().position().x - start;
    if (GetParam().stoppingDistance == 0) {
        EXPECT_NEAR(box.velocity().x, 6, 0.01f);
    } else {
        // Bullet's friction runs a little weak at high coefficients.
        EXPECT_NEAR(slid, GetParam().stoppingDistance, 0.2f * GetParam().stoppingDistance);
        EXPECT_NEAR(box.velocity().x, 0, 0.01f);
    }
}

// The averaged pair gives mu = (0.2 + 0.6) / 2 = 0.4 and a distance of 36 / 7.848 = 4.59 m. Taking
// the smaller, the larger or the product of the two would miss that by more than the 20 % allowed.
INSTANTIATE_TEST_SUITE_P(Pairs, FrictionTest,
                         ::testing::Values(FrictionCase{"Ice", 0, 0, 0},
                                           FrictionCase{"Averaged", 0.2f, 0.6f,
                                                        36 / (2 * 0.4f * 9.81f)},
                                           FrictionCase{"Rough", 1, 1, 36 / (2 * 9.81f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BouncinessIsAveragedBetweenTheColliders) {
    auto& deck = Deck({0, 0, 0});
    deck.material.bounciness = 1;
    Rigidbody& bouncy = Ball("Bouncy", {-3, 3, 0});
    bouncy.GetComponent<Collider>()->material.bounciness = 1;
    Rigidbody& dull = Ball("Dull", {3, 3, 0});
    dull.GetComponent<Collider>()->material.bounciness = 0;  // averages to 0.5
    float bouncyTop = 0, dullTop = 0;
    // The balls start at 3 m, higher than either will bounce, so recording has to wait until both
    // have hit the deck. 45 steps are 0.9 s, still before the first rebound peaks, near 1.07 s for
    // the dull ball and 1.43 s for the bouncy one.
    Steps(45);  // past the first impact at t = 0.7 s
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        bouncyTop = std::max(bouncyTop, bouncy.transform().position().y);
        dullTop = std::max(dullTop, dull.transform().position().y);
    }
    EXPECT_GT(bouncyTop, 0.5f + 0.85f * 2.5f);                       // nearly all of the 2.5 m drop
    // A rebound at e times the speed reaches e^2 of the height: 0.25 * 2.5 = 0.625 m above the
    // rest height of 0.5, so about 1.125 m.
    EXPECT_NEAR(dullTop, 0.5f + 0.25f * 2.5f, 0.25f * 2.5f * 0.3f);  // e^2 of it
}

// ---------------------------------------------------------------------------------------------
// Shapes and changes

TEST_F(PhysicsTest, ShapesScaleWithTheirObject) {
    Object& wide = Make("Wide", {0, 1, 0});
    wide.transform().SetLocalScale({4, 1, -2});
    auto& box = wide.AddComponent<BoxCollider>();
    box.center = {0.25f, 0, 0};
    Object& big = Make("Big", {10, 1, 0});
    big.transform().SetLocalScale({1, 3, 1});
    big.AddComponent<SphereCollider>().radius = 0.5f;

    engine::RaycastHit hit;
    // No step has run yet, so the cast itself has to take in the colliders just added.
    ASSERT_TRUE(physics().Raycast({-10, 1, 0}, {1, 0, 0}, 20, hit));
    EXPECT_NEAR(hit.point.x, 1 - 2, 1e-3f);  // centre 0.25 * 4 = 1, half width 2
    ASSERT_TRUE(physics().Raycast({0, 1, -10}, {0, 0, 1}, 20, hit));
    EXPECT_NEAR(hit.point.z, -1, 1e-3f);  // |-2| scales the depth
    ASSERT_TRUE(physics().Raycast({10, 10, 0}, {0, -1, 0}, 20, hit));
    // The radius of 0.5 is scaled by the 3 of the tall axis to 1.5, which puts the top at 2.5.
    EXPECT_NEAR(hit.point.y, 1 + 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, ShapeChangesApplyOnRebuild) {
    Object& post = Make("Post", {0, 0, 0});
    auto& box = post.AddComponent<BoxCollider>();
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // Writing the field alone changes nothing in the world, which keeps the shape it built for the
    // first cast. After Rebuild half the height is 2, so the ray meets the top there.
    box.size = {1, 4, 1};
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);  // still the old shape
    box.Rebuild();
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-3f);
}

TEST_F(PhysicsTest, KinematicFlagCanChangeWhileRunning) {
    Rigidbody& box = Box("Box", {0, 5, 0});
    box.isKinematic = true;
    Steps(20);
    EXPECT_FLOAT_EQ(box.transform().position().y, 5);
    box.isKinematic = false;
    Steps(20);
    // The expected fall starts from rest, so the time spent kinematic must not have gathered any
    // speed.
    EXPECT_NEAR(box.transform().position().y, 5 - FallenAfter(20, dt()), 1e-3f);
    box.isKinematic = true;
    const float held = box.transform().position().y;
    Steps(10);
    EXPECT_FLOAT_EQ(box.transform().position().y, held);
}

TEST_F(PhysicsTest, DisabledBodyLeavesItsCollidersStaticAndResumesWithItsVelocity) {
    Rigidbody& shelf = Box("Shelf", {0, 2, 0}, {2, 0.2f, 2});
    shelf.useGravity = false;
    shelf.SetVelocity({0, 0, 1});
    Steps(5);
    shelf.SetEnabled(false);
    const Vector3 parked = shelf.transform().position();
    // Placed over the spot where the shelf stopped, about z = 0.1, so it falls straight onto it.
    Rigidbody& crate = Box("Crate", {parked.x, 3, parked.z}, {0.5f, 0.5f, 0.5f});
    Steps(100);
    EXPECT_EQ(shelf.transform().position(), parked);
    EXPECT_NEAR(crate.transform().position().y, 2.1f + 0.25f, 0.02f);  // resting on the shelf
    // Takes the crate off before the shelf becomes a body again. The shelf has no gravity of its
    // own, but the crate's weight would press it down and spoil the velocity check.
    crate.gameObject().SetActive(false);
    shelf.SetEnabled(true);
    EXPECT_TRUE(Near(shelf.velocity(), {0, 0, 1}, 1e-5f));
    Steps(5);
    // 5 steps at the restored 1 m/s give 0.1 m; the bound leaves a little room for rounding.
    EXPECT_GT(shelf.transform().position().z, parked.z + 0.09f);
}

}  // namespace
}  // namespace physics_test
