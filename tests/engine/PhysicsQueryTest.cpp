/*
 * Casts rays and spheres into a small static scene and checks which collider is reported, where,
 * with what normal and at what distance. SetUp rebuilds the scene of deck, ramp and post for each
 * test, and the tests add crates, cars, zones or balls to it. A table covers the plain raycasts,
 * while single tests cover triggers, layer masks, ignored bodies and sphere casts. Only two tests
 * advance time; the others query straight after building or changing the scene, so results must
 * not depend on a step having run.
 */
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::RaycastHit;

class PhysicsQueryTest : public PhysicsTest {
  protected:
    void SetUp() override {
        // The deck spans -20 to 20 in X and Z with its top at 0. The ramp covers X 18 to 22 and is
        // 2 high at its middle, and the post touches the deck and spans Z 7 to 9. The expected
        // numbers in the tests below follow from this layout.
        deck = &Deck({0, 0, 0});
        Object& ramp = Make("Ramp", {20, 0, 0});
        auto& mesh = ramp.AddComponent<MeshCollider>();
        // Rises 1 m per metre towards +X.
        mesh.vertices = {{-2, 0, -2}, {2, 4, -2}, {2, 4, 2}, {-2, 0, 2}};
        // The two triangles form a single sheet without thickness. The table hits it from above
        // and from below, and expects the normal to face the side the ray came from in both cases.
        mesh.indices = {0, 1, 2, 0, 2, 3};
        // A layer of its own lets a mask such as ~(1 << 4) drop the ramp and reach the deck
        // beneath it.
        ramp.SetLayer(4);
        rampCollider = &mesh;
        Object& post = Make("Post", {0, 1, 8});
        post.AddComponent<SphereCollider>().radius = 1;
        postCollider = post.GetComponent<Collider>();
    }

    BoxCollider* deck = nullptr;
    Collider* rampCollider = nullptr;
    Collider* postCollider = nullptr;
};

struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    bool hits;
    Vector3 point;
    Vector3 normal;
    float distance;
    // An index rather than a pointer, because the table's rows are built before any fixture has
    // created its colliders; the test body turns it into one.
    int target;  // 0 deck, 1 ramp, 2 post
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base next to the one the fixture already has.
class RaycastTableTest : public PhysicsQueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTableTest, ReportsTheClosestHit) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    ASSERT_EQ(physics().Raycast(c.origin, c.direction, c.maxDistance, hit), c.hits);
    // Rows that expect a miss end here, so their empty point and normal and their target of 0 are
    // fillers that nothing compares.
    if (!c.hits) return;
    EXPECT_TRUE(Near(hit.point, c.point, 1e-3f));
    EXPECT_TRUE(Near(hit.normal, c.normal, 1e-3f));
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    Collider* targets[] = {deck, rampCollider, postCollider};
    EXPECT_EQ(hit.collider, targets[c.target]);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// Length of each component of a unit vector at 45 degrees, about 0.707, as the ramp's normals
// need.
const float kS = std::sqrt(0.5f);

// Directions need not have unit length, yet distances are in metres: the slanted ray drops 3 and
// moves 3 sideways, so it travels 3 / 0.707, about 4.24. The ramp is 2 high at X 20, so a ray from
// 10 above travels 8 and one from 1 below travels 1.
INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTableTest,
    ::testing::Values(
        RayCase{"DownOntoDeck", {1, 5, 1}, {0, -3, 0}, 100, true, {1, 0, 1}, {0, 1, 0}, 5, 0},
        RayCase{
            "SlantedOntoDeck", {0, 3, 0}, {1, -1, 0}, 100, true, {3, 0, 0}, {0, 1, 0}, 3 / kS, 0},
        RayCase{"TooShort", {1, 5, 1}, {0, -1, 0}, 4.9f, false, {}, {}, 0, 0},
        RayCase{"Away", {1, 5, 1}, {0, 1, 0}, engine::kInfinity, false, {}, {}, 0, 0},
        RayCase{"ZeroDirection", {1, 5, 1}, {0, 0, 0}, 100, false, {}, {}, 0, 0},
        RayCase{"OntoRamp", {20, 10, 0}, {0, -1, 0}, 100, true, {20, 2, 0}, {-kS, kS, 0}, 8, 1},
        RayCase{
            "UnderRampFromBelow", {20, 1, 0}, {0, 1, 0}, 100, true, {20, 2, 0}, {kS, -kS, 0}, 1, 1},
        RayCase{"AtPost", {0, 1, 0}, {0, 0, 1}, 100, true, {0, 1, 7}, {0, 0, -1}, 7, 2},
        RayCase{"FromInsideTheDeck", {30, -0.5f, 0}, {0, 1, 0}, 100, false, {}, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsQueryTest, RaycastSkipsTriggersUnlessAsked) {
    // The zone's top is at 3, which gives 7 from a height of 10, while the deck behind it would
    // give 10.
    BoxCollider& zone = Trigger("Zone", {5, 2, 5}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({5, 10, 5}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, deck);
    ASSERT_TRUE(physics().Raycast({5, 10, 5}, {0, -1, 0}, 100, hit, engine::kAllLayers, true));
    EXPECT_EQ(hit.collider, &zone);
    EXPECT_NEAR(hit.distance, 7, 1e-3f);
}

// The car itself has no collider, so each hit on it comes from a child and must still name the
// parent's body. From a height of 10 the ray meets the sensor's top at 5, then the roof's at 3.5,
// hence 6.5, and reaches the deck only when the body is ignored.
TEST_F(PhysicsQueryTest, RaycastIgnoresTheGivenBodyWithItsChildrenAndTriggers) {
    Object& car = Make("Car", {0, 2, 0});
    Rigidbody& body = car.AddComponent<Rigidbody>();
    body.isKinematic = true;
    Object& roof = Make("Roof", {0, 3, 0}, &car);
    Collider& roofBox = roof.AddComponent<BoxCollider>();
    Object& sensor = Make("Sensor", {0, 4.5f, 0}, &car);
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.isTrigger = true;

    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, engine::kAllLayers, true));
    EXPECT_EQ(hit.collider, &sensorBox);
    EXPECT_EQ(hit.rigidbody, &body);
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &roofBox);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    ASSERT_TRUE(
        physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, engine::kAllLayers, true, &body));
    EXPECT_EQ(hit.collider, deck);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsQueryTest, LayerMaskTestsEachColliderOfABody) {
    Object& car = Make("Car", {0, 2, 0});
    car.AddComponent<Rigidbody>().isKinematic = true;
    car.SetLayer(3);
    Object& roof = Make("Roof", {0, 3, 0}, &car);
    roof.SetLayer(10);
    roof.AddComponent<BoxCollider>();
    Collider& floor = car.AddComponent<BoxCollider>();

    RaycastHit hit;
    // Clears only bit 10. The roof is then passed over and the car's own box on layer 3 is hit,
    // although both belong to the same body.
    const int allButTen = engine::kAllLayers & ~(1 << 10);
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, allButTen));
    EXPECT_EQ(hit.collider, &floor);
    ASSERT_TRUE(physics().Raycast({19, 10, 0}, {0, -1, 0}, 100, hit, ~(1 << 4)));
    EXPECT_EQ(hit.collider, deck);  // under the ramp
    EXPECT_FALSE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, 1 << 7));
}

TEST_F(PhysicsQueryTest, QueriesSeeCollidersAddedAndRemovedSinceTheLastStep) {
    Object& crate = Make("Crate", {-5, 1, -5});
    Collider& box = crate.AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({-5, 10, -5}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &box);
    // No step runs between this change and the next query, so the query itself has to notice that
    // the crate is gone.
    crate.SetActive(false);
    ASSERT_TRUE(physics().Raycast({-5, 10, -5}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, deck);
}

TEST_F(PhysicsQueryTest, MovedStaticColliderIsQueriedWhereItNowIs) {
    Object& crate = Make("Crate", {-5, 1, -5});
    Collider& box = crate.AddComponent<BoxCollider>();
    Steps(1);
    crate.transform().SetPosition({5, 1, -5});
    // Hands the transform change to physics without running another step. The crate's top is at
    // 1.5, so the ray from 10 travels 8.5.
    physics().SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({5, 10, -5}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

TEST_F(PhysicsQueryTest, SphereCastReportsHowFarTheCentreTravelled) {
    RaycastHit hit;
    ASSERT_TRUE(physics().SphereCast({2, 5, 2}, 0.5f, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, deck);
    // The centre stops one radius above the deck, 5 - 0.5, while hit.point lies on the surface
    // itself.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-2f);
    EXPECT_TRUE(Near(hit.normal, {0, 1, 0}, 1e-3f));
    EXPECT_TRUE(Near(hit.point, {2, 0, 2}, 1e-2f));

    // Passing 0.3 m beside the post: a ray misses, a sphere of 0.5 m touches it.
    ASSERT_FALSE(physics().Raycast({1.3f, 1, 0}, {0, 0, 1}, 20, hit, 1 << 0));
    ASSERT_TRUE(physics().SphereCast({1.3f, 1, 0}, 0.5f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider, postCollider);
    // The centres are 1.5 m apart at contact: z = 8 - sqrt(1.5^2 - 1.3^2).
    EXPECT_NEAR(hit.distance, 8 - std::sqrt(1.5f * 1.5f - 1.3f * 1.3f), 1e-2f);

    // A limit of 4 falls short of the 4.5 needed to touch the deck, and a radius of zero finds
    // nothing at all instead of acting as a ray.
    EXPECT_FALSE(physics().SphereCast({2, 5, 2}, 0.5f, {0, -1, 0}, 4, hit));
    EXPECT_FALSE(physics().SphereCast({2, 5, 2}, 0, {0, -1, 0}, 100, hit));
}

// At a height of 0.2 the sphere of radius 0.5 already reaches 0.3 into the deck. Moving down
// counts as a hit at distance zero, but sliding along or moving out does not, so an overlapping
// sphere can leave.
TEST_F(PhysicsQueryTest, SphereStartingInAShapeHitsItOnlyGoingFurtherIn) {
    RaycastHit hit;
    ASSERT_TRUE(physics().SphereCast({2, 0.2f, 2}, 0.5f, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, deck);
    EXPECT_FLOAT_EQ(hit.distance, 0);
    EXPECT_FALSE(physics().SphereCast({2, 0.2f, 2}, 0.5f, {1, 0, 0}, 5, hit, 1 << 0));
    EXPECT_FALSE(physics().SphereCast({2, 0.2f, 2}, 0.5f, {0, 1, 0}, 5, hit));
    EXPECT_FALSE(physics().Raycast({0, 1, 8}, {1, 0, 0}, 5, hit));  // from inside the post
}

TEST_F(PhysicsQueryTest, SphereCastIgnoresTheGivenBody) {
    Rigidbody& ball = Ball("Ball", {2, 2, 2});
    ball.isKinematic = true;
    RaycastHit hit;
    ASSERT_TRUE(physics().SphereCast({2, 5, 2}, 0.25f, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.rigidbody, &ball);
    ASSERT_TRUE(physics().SphereCast({2, 5, 2}, 0.25f, {0, -1, 0}, 100, hit, engine::kAllLayers,
                                     false, &ball));
    EXPECT_EQ(hit.collider, deck);
    // With the ball ignored the sphere sinks to 0.25 above the deck. Otherwise it would stop at a
    // height of 2.75, the sum of both radii above the ball's centre.
    EXPECT_NEAR(hit.distance, 4.75f, 1e-2f);
}

TEST_F(PhysicsQueryTest, PreStepCastsSeeBodiesWhereTheStepStarts) {
    Rigidbody& ball = Ball("Ball", {-3, 3, -3});
    ball.useGravity = false;
    ball.SetVelocity({0, 0, 10});
    std::vector<float> heights;
    // The ray falls on the ball's centre line, so its top is met at 3 + 0.5. A query lagging one
    // step behind would strike off centre: with a step of 0.02 the ball moves 0.2, and the height
    // would be about 3.46, outside the tolerance.
    physics().AddPreStepCallback([&](float) {
        RaycastHit hit;
        const Vector3 at = ball.position();
        if (physics().Raycast(at + Vector3{0, 5, 0}, {0, -1, 0}, 100, hit))
            heights.push_back(hit.point.y);
    });
    Steps(20);
    // A missed ray stores no height, so the count has to be checked first; an empty list would
    // pass the loop below.
    ASSERT_EQ(heights.size(), 20u);
    for (float y : heights) EXPECT_NEAR(y, 3.5f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
