// The ball joint: holds two bodies' anchors together in the physics world, joins them again after a
// body is rebuilt, and lets go when disabled or when a body leaves.
#include "PhysicsFixture.h"
#include "engine/LayerMask.h"
#include "engine/physics/Joint.h"

namespace physics_test {
namespace {

class JointTest : public PhysicsTest {
protected:
    Rigidbody* tractor = nullptr;
    Rigidbody* trailer = nullptr;
    engine::BallJoint* joint = nullptr;

    // A tractor pulled along +z over a slippery deck, the trailer hitched 0.2 m behind it.
    void Hitch() {
        Deck({0, 0, 0}, {40, 1, 200}).material.friction = 0.05f;
        tractor = &Box("Tractor", {0, 0.5f, 1.2f}, {1, 1, 2}, 10);
        trailer = &Box("Trailer", {0, 0.5f, -1.0f}, {1, 1, 2}, 5);
        joint = &trailer->gameObject().AddComponent<engine::BallJoint>();
        joint->connectedBody = tractor;
        joint->anchor = {0, 0, 1.1f};
        joint->connectedAnchor = {0, 0, -1.1f};
    }
    void Pull(int steps) {
        for (int i = 0; i < steps; ++i) {
            tractor->AddForce({0, 0, 60});
            Steps(1);
        }
    }
    float Gap() const {
        const Vector3 a = trailer->transform().TransformPoint(joint->anchor);
        const Vector3 b = tractor->transform().TransformPoint(joint->connectedAnchor);
        return engine::Distance(a, b);
    }
};

TEST_F(JointTest, AJoinedTrailerFollowsItsTractor) {
    Hitch();
    Pull(100);
    EXPECT_TRUE(joint->joined());
    EXPECT_GT(trailer->transform().position().z, 0.0f) << "pulled more than a metre";
    EXPECT_LT(Gap(), 0.05f);
}

TEST_F(JointTest, ARebuiltBodyIsJoinedAgainInTheSameStep) {
    Hitch();
    Pull(20);
    tractor->SetCenterOfMass({0, -0.2f, 0});  // rebuilds the tractor's Bullet body
    Pull(1);
    EXPECT_TRUE(joint->joined());
    Pull(80);
    EXPECT_LT(Gap(), 0.05f);
}

TEST_F(JointTest, DisablingTheJointLetsTheTrailerGo) {
    Hitch();
    Pull(20);
    joint->SetEnabled(false);
    EXPECT_FALSE(joint->joined());
    const float trailerZ = trailer->transform().position().z;
    Pull(100);
    EXPECT_GT(Gap(), 0.5f);
    EXPECT_LT(trailer->transform().position().z, trailerZ + 1.0f);
}

TEST_F(JointTest, ABodyLeavingTheWorldTakesTheConstraintWithItAndComingBackRejoins) {
    Hitch();
    Pull(10);
    tractor->SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(joint->joined());
    tractor->SetEnabled(true);
    Steps(1);
    EXPECT_TRUE(joint->joined());
    engine.Destroy(tractor->gameObject());
    Steps(2);  // the destroyed tractor's body is gone; stepping must not touch it
    EXPECT_FALSE(joint->joined());
}

TEST(LayerMaskTest, HoldsEachLayerByItsBit) {
    engine::LayerMask mask = engine::LayerMask::Nothing();
    EXPECT_FALSE(mask.Contains(0));
    mask.Add(3);
    mask.Add(31);
    EXPECT_TRUE(mask.Contains(3));
    EXPECT_TRUE(mask.Contains(31));
    EXPECT_FALSE(mask.Contains(4));
    mask.Remove(3);
    EXPECT_FALSE(mask.Contains(3));
    EXPECT_TRUE(engine::LayerMask{}.Contains(17)) << "a new mask holds every layer";
    EXPECT_EQ(engine::LayerMask::Only(5).value, 32);
}

}  // namespace
}  // namespace physics_test
