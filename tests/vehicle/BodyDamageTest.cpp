// Body damage worked out alone on vertex lists: which impacts dent, how far a dent moves the
// vertices, and how a repair brings them back.
#include <gtest/gtest.h>

#include <vector>

#include "game/vehicle/BodyDamage.h"

namespace {

using engine::Vector3;
using game::BodyDamage;

TEST(BodyDamageTest, OnlyTheShareOfAnImpactAcrossUpAndIntoTheSurfaceDents) {
    struct Case {
        const char* what;
        Vector3 velocity, normal;
        float strength;
    };
    const Case cases[] = {
        {"head on into a wall", {0, 0, -12}, {0, 0, 1}, 12},
        {"a drop onto the floor", {0, -12, 0}, {0, 1, 0}, 0},
        {"grazing along a wall", {0, 0, -12}, {1, 0, 0}, 0},
        {"into a wall at 60 degrees", {0, 0, -12}, {0, 0.5f, 0.8660254f}, 6 * 0.8660254f},
    };
    BodyDamage damage;
    for (const Case& c : cases) {
        const BodyDamage::Impact impact = BodyDamage::Across(c.velocity, Vector3::up(), c.normal);
        EXPECT_NEAR(impact.strength(), c.strength, 1e-4f) << c.what;
        EXPECT_EQ(damage.Dents(impact), c.strength >= 5) << c.what;
    }
}

class DentTest : public ::testing::Test {
protected:
    DentTest() {
        damage.damageRadius = 0.5f;
        damage.randomizeVertices = 0;  // no jitter: exact offsets
        damage.maximumDamage = 0;
        damage.damageMultiplier = 50;  // the impact as it is
        damage.Take({0, 0, -0.2f});
    }
    BodyDamage damage;
    // A row of vertices along X at the contact point's height.
    const std::vector<Vector3> original{{0, 0, 0}, {0.25f, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}};
};

TEST_F(DentTest, AnImpactMarksTheBodyDamagedAndScalesByTheMultiplier) {
    EXPECT_FALSE(damage.repaired);
    EXPECT_EQ(damage.localVector, (Vector3{0, 0, -0.2f}));
    damage.damageMultiplier = 5;
    damage.Take({0, 0, -10});
    EXPECT_FLOAT_EQ(damage.localVector.z, -1);
}

TEST_F(DentTest, VerticesNearTheContactMoveTheMoreTheNearer) {
    std::vector<Vector3> vertices = original;
    damage.Dent(vertices, original, {0, 0, 0}, 1, engine::Quaternion::identity());
    EXPECT_NEAR(vertices[0].z, -0.2f, 1e-6f);
    EXPECT_NEAR(vertices[1].z, -0.1f, 1e-6f);
    EXPECT_EQ(vertices[2], original[2]);  // at the radius
    EXPECT_EQ(vertices[3], original[3]);
    // A glancing blow dents by its share; a rotation turns every offset.
    vertices = original;
    damage.Dent(vertices, original, {0, 0, 0}, 0.5f,
                engine::Quaternion::AngleAxis(90, Vector3::up()));
    EXPECT_NEAR(vertices[0].x, -0.1f, 1e-5f);
    EXPECT_NEAR(vertices[0].z, 0, 1e-5f);
}

TEST_F(DentTest, NoVertexMovesFurtherThanTheMaximumDamageWithRepeatedHits) {
    damage.maximumDamage = 0.3f;
    std::vector<Vector3> vertices = original;
    for (int i = 0; i < 5; ++i)
        damage.Dent(vertices, original, {0, 0, 0}, 1, engine::Quaternion::identity());
    EXPECT_NEAR(vertices[0].z, -0.3f, 1e-6f);
    EXPECT_NEAR(vertices[1].z, -0.3f, 1e-6f);  // less a hit as it moves away, then capped
}

TEST_F(DentTest, ARepairClosesItsShareOfEveryGapUntilAllAreClose) {
    std::vector<Vector3> vertices = original;
    damage.Dent(vertices, original, {0, 0, 0}, 1, engine::Quaternion::identity());
    EXPECT_FALSE(damage.Restore(vertices, original, 0.5f));
    EXPECT_NEAR(vertices[0].z, -0.1f, 1e-6f);
    EXPECT_NEAR(vertices[1].z, -0.05f, 1e-6f);
    EXPECT_TRUE(damage.Restore(vertices, original, 0.99f));  // 1 mm left, within 2 mm
    EXPECT_TRUE(damage.Restore(vertices, original, 1));
    EXPECT_EQ(vertices, original);
}

TEST(BodyDamageTest, AKnockedWheelRealignsAndSnapsStraightAtTheEnd) {
    float camber = 1, caster = -0.5f, toe = 0.08f;
    EXPECT_FALSE(BodyDamage::Realign(camber, caster, toe, 0.5f));
    EXPECT_FLOAT_EQ(camber, 0.5f);
    EXPECT_FLOAT_EQ(caster, -0.25f);
    EXPECT_FLOAT_EQ(toe, 0.04f);
    camber = 0.09f;
    caster = -0.09f;
    EXPECT_TRUE(BodyDamage::Realign(camber, caster, toe, 0.5f));  // all within 0.05: zero
    EXPECT_EQ(camber, 0);
    EXPECT_EQ(caster, 0);
    EXPECT_EQ(toe, 0);
}

}  // namespace
