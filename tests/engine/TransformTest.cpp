/*
 * Checks the engine's rotation convention and vector helpers on plain values, then the poses of
 * objects linked as parent and child. The scene tests write a pose at one link and read it at
 * another, so a result passes through the local-to-world conversion and back. The last test
 * compares the poses a transform reports with poses recomputed recursively from local values,
 * alternating changes and reads so that a pose kept too long would show.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Compares per axis, so the tolerance bounds each component's error and not the distance between
// the points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct RotationCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Y up, Z forward, X right; positive Y turns clockwise seen from above; Z, then X, then Y.
TEST(TransformMath, EulerConventionRotatesAsDocumented) {
    // Cases with two angles pin the order: for {0, 90, 90}, Z first takes up to left, then Y takes
    // left to forward. With Y first, up would stay up and end at left.
    const RotationCase cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{0, 90, 90}, Vector3::up(), Vector3::forward()},
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
    };
    for (const auto& c : cases) {
        // A failure is reported at a line inside ExpectNear, which all cases share; the trace adds
        // the angles that tell them apart.
        SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(TransformMath, EulerAnglesRoundTripIntoZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {-30, -45, 5}, {80, 190, 350}, {0, 0, 0}};
    for (Vector3 e : cases) {
        const Vector3 back = Quaternion::Euler(e).eulerAngles();
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
        const Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(back);
        // Compares the rotations and not the angles, since different Euler triples can describe
        // the same rotation.
        EXPECT_NEAR(engine::Angle(a, b), 0.0f, 0.05f);
    }
    // Negative angles come back with a full turn added: -30 gives 330 and -45 gives 315, while 5
    // stays.
    ExpectNear(Quaternion::Euler(-30, -45, 5).eulerAngles(), {330, 315, 5}, 1e-3f);
}

TEST(TransformMath, MoveTowardsNeverOvershoots) {
    // A step of 3 towards 10 stops at 3, but towards 1 it ends on the target. The scalar form also
    // steps downwards, 5 to 3.5, and Lerp clamps its factor to 0..1.
    ExpectNear(engine::MoveTowards(Vector3{0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(engine::MoveTowards(Vector3{0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    EXPECT_FLOAT_EQ(engine::MoveTowards(5.0f, 1.0f, 1.5f), 3.5f);
    EXPECT_FLOAT_EQ(engine::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(engine::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
}

struct TransformTest : enginetest::EngineFixture, ::testing::Test {};

TEST_F(TransformTest, ChildWorldPoseFollowsParent) {
    engine::Object& parent = engine.CreateObject("parent");
    engine::Object& child = engine.CreateObject("child", &parent);
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    child.transform().SetLocalPosition({0, 0, 2});
    // The parent's quarter turn takes the local offset (0, 0, 2) to (2, 0, 0), which is added to
    // the parent's (10, 0, 0).
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), Vector3::right());

    child.transform().SetPosition({10, 5, 0});
    ExpectNear(child.transform().localPosition(), {0, 5, 0});
    // The offset from the parent is (0, 0, 3); undoing the 90 degree turn takes forward to left,
    // hence -3 on X.
    ExpectNear(parent.transform().InverseTransformPoint({10, 0, 3}), {-3, 0, 0});

    child.SetParent(nullptr);  // keeps its world pose
    ExpectNear(child.transform().position(), {10, 5, 0});
    ExpectNear(child.transform().localPosition(), {10, 5, 0});
}

TEST_F(TransformTest, RotateAndLookAt) {
    engine::Transform& t = engine.CreateObject("t").transform();
    t.Rotate({0, 45, 0});
    t.Rotate({0, 45, 0});
    ExpectNear(t.forward(), Vector3::right());
    // Forward already lies along the world X axis, so this turn leaves it alone and only tips up
    // over to forward.
    t.Rotate(Vector3::right(), 90, engine::Space::World);
    ExpectNear(t.forward(), Vector3::right());
    ExpectNear(t.up(), Vector3::forward());

    t.SetPosition({1, 0, 1});
    t.LookAt({1, 0, 5});
    ExpectNear(t.forward(), Vector3::forward());
    ExpectNear(t.up(), Vector3::up());
    t.LookAt({-3, 0, 1});
    ExpectNear(t.forward(), Vector3::left());
    EXPECT_NEAR(t.eulerAngles().y, 270.0f, 1e-3f);
}

TEST_F(TransformTest, VersionCountsCodeMovesOfSelfAndAncestors) {
    engine::Object& parent = engine.CreateObject("parent");
    engine::Object& child = engine.CreateObject("child", &parent);
    const unsigned before = child.transform().worldVersion();
    parent.transform().SetPosition({1, 2, 3});
    EXPECT_GT(child.transform().worldVersion(), before);
    const unsigned moved = child.transform().worldVersion();
    // A pose written by physics moves the child yet leaves its version alone, unlike the parent's
    // SetPosition above.
    child.transform().SetWorldPoseFromPhysics({4, 5, 6}, Quaternion::identity());
    EXPECT_EQ(child.transform().worldVersion(), moved);
    ExpectNear(child.transform().position(), {4, 5, 6});
}

// The world pose recomputed up the parent chain, as an uncached read would.
Vector3 ChainPosition(const engine::Transform& t);
// Recursion ends at the object without a parent, whose local rotation is its world rotation. The
// parent's rotation stands on the left because the local one applies first.
Quaternion ChainRotation(const engine::Transform& t) {
    const engine::Transform* p = t.parent();
    return p ? ChainRotation(*p) * t.localRotation() : t.localRotation();
}
Vector3 ChainPosition(const engine::Transform& t) {
    const engine::Transform* p = t.parent();
    return p ? ChainPosition(*p) + ChainRotation(*p) * t.localPosition() : t.localPosition();
}

// Kept world poses are exactly what the chain gives, whichever link changed and whatever was
// read in between.
TEST_F(TransformTest, KeptWorldPosesFollowEveryChangeUpTheChain) {
    engine::Object& root = engine.CreateObject("root");
    engine::Object& middle = engine.CreateObject("middle", &root);
    engine::Object& leaf = engine.CreateObject("leaf", &middle);
    engine::Object& other = engine.CreateObject("other");
    middle.transform().SetLocalPosition({0, 1, 2});
    middle.transform().SetLocalEulerAngles({10, 20, 30});
    leaf.transform().SetLocalPosition({3, 0, -1});
    other.transform().SetPosition({-5, 2, 7});
    other.transform().SetEulerAngles({0, 45, 0});
    auto expectFollows = [&](const char* after) {
        SCOPED_TRACE(after);
        // The leaf is read before the middle, so its read can't rely on the middle having just
        // been refreshed. These reads also leave fresh poses behind for the next change to
        // outdate.
        EXPECT_EQ(leaf.transform().position(), ChainPosition(leaf.transform()));
        EXPECT_EQ(leaf.transform().rotation(), ChainRotation(leaf.transform()));
        EXPECT_EQ(middle.transform().position(), ChainPosition(middle.transform()));
    };
    expectFollows("set-up");
    root.transform().SetPosition({1, 2, 3});
    expectFollows("the root moved");
    root.transform().Rotate({0, 30, 0});
    (void)root.transform().position();  // the root is fresh again, the leaf not yet read
    root.transform().Rotate({5, 0, 0});
    expectFollows("the root turned twice");
    middle.SetParent(&other, false);
    expectFollows("the middle moved to another parent");
    // Physics writes don't raise the version, so a kept pose that relied on worldVersion alone
    // would go stale here.
    other.transform().SetWorldPoseFromPhysics({9, 9, 9}, Quaternion::Euler(0, 90, 0));
    expectFollows("physics moved the new parent");
    leaf.SetParent(nullptr);
    expectFollows("the leaf went to the root, keeping its pose");
}

}  // namespace
