/*
 * Casts rays and spheres through a small static scene and checks the collider, body, point, normal
 * and distance that come back. The fixture builds the scene before each test. A table covers plain
 * rays, and single tests add triggers, ignored bodies, layer masks, and colliders that appear,
 * vanish or move between steps. The last test stands apart from the fixture: it sets up the same
 * mesh in the engine and in a bare Bullet world, sends the same rays through both and demands
 * equal floats, not close ones.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <random>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::RaycastHit;

// The deck's top lies at y = 0. The ramp spans x = 18 to 22 and the post touches the deck at z =
// 8, so rays near the origin meet the deck alone unless a test adds something.
class PhysicsQueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        deck = &Deck({0, 0, 0});
        Object& ramp = Make("Ramp", {20, 0, 0});
        auto& mesh = ramp.AddComponent<MeshCollider>();
        // Rises 1 m per metre towards +X.
        mesh.vertices = {{-2, 0, -2}, {2, 4, -2}, {2, 4, 2}, {-2, 0, 2}};
        // The edge cross products of both triangles point down and towards +X. The table still
        // expects hits from above and from below, each with the normal turned back towards the
        // ray's origin.
        mesh.indices = {0, 1, 2, 0, 2, 3};
        // A layer of its own lets a test mask the ramp out with ~(1 << 4) and reach the deck below
        // it.
        ramp.SetLayer(4);
        rampCollider = &mesh;
        Object& post = Make("Post", {0, 1, 8});
        post.AddComponent<SphereCollider>().radius = 1;
        postCollider = post.GetComponent<Collider>();
    }

    // Set by SetUp and used for comparing addresses with hit.collider.
    BoxCollider* deck = nullptr;
    Collider* rampCollider = nullptr;
    Collider* postCollider = nullptr;
};

// One ray and its expected answer. The fields after hits are read only when it is true, so rows
// for misses leave them zero.
struct RayCase {
    const char* name;
    Vector3 origin;
    // Need not be of unit length: {0, -3, 0} from y = 5 still gives a distance of 5, not 5 / 3.
    Vector3 direction;
    float maxDistance;
    bool hits;
    Vector3 point;
    Vector3 normal;
    float distance;
    int target;  // 0 deck, 1 ramp, 2 post
};

class RaycastTableTest : public PhysicsQueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTableTest, ReportsTheClosestHit) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    // Compared with ASSERT, so a wrong hit or miss ends the test before the fields of hit are
    // looked at.
    ASSERT_EQ(physics().Raycast(c.origin, c.direction, c.maxDistance, hit), c.hits);
    if (!c.hits) return;
    EXPECT_TRUE(Near(hit.point, c.point, 1e-3f));
    EXPECT_TRUE(Near(hit.normal, c.normal, 1e-3f));
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    Collider* targets[] = {deck, rampCollider, postCollider};
    EXPECT_EQ(hit.collider, targets[c.target]);
    // None of the three targets carries a Rigidbody, and a hit on such a collider reports a null
    // body.
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// Each component of the unit normal of a 45 degree slope, about 0.7071. Dividing by it gives the
// slanted ray's length: 3 m down and 3 m across is 3 / kS, about 4.243 m.
const float kS = std::sqrt(0.5f);

// OntoRamp falls at the ramp's middle, where the surface is 2 m high: 10 - 2 = 8. AtPost meets the
// sphere 1 m before its centre: 8 - 1 = 7. TooShort ends 0.1 m above the deck. A zero direction
// counts as a miss, and so does a ray that starts inside the deck and leaves it.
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
    BoxCollider& zone = Trigger("Zone", {5, 2, 5}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({5, 10, 5}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, deck);
    ASSERT_TRUE(physics().Raycast({5, 10, 5}, {0, -1, 0}, 100, hit, engine::kAllLayers, true));
    EXPECT_EQ(hit.collider, &zone);
    // The zone is 2 m high around y = 2, so its top is at 3 and the ray travels 10 - 3 = 7.
    EXPECT_NEAR(hit.distance, 7, 1e-3f);
}

// The car itself has no collider. Its children's colliders report the car's body, which is why
// naming that body hides both of them.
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
    // With triggers included the sensor is the closest, its top at y = 5 above the roof's at 3.5.
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, engine::kAllLayers, true));
    EXPECT_EQ(hit.collider, &sensorBox);
    EXPECT_EQ(hit.rigidbody, &body);
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &roofBox);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // Triggers are still asked for here, so only the ignored body can explain why the sensor is
    // passed over along with the roof.
    ASSERT_TRUE(
        physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, engine::kAllLayers, true, &body));
    EXPECT_EQ(hit.collider, deck);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// Roof and floor belong to one body but sit on different layers. A mask tested once for the whole
// body would lose both or keep both.
TEST_F(PhysicsQueryTest, LayerMaskTestsEachColliderOfABody) {
    Object& car = Make("Car", {0, 2, 0});
    car.AddComponent<Rigidbody>().isKinematic = true;
    car.SetLayer(3);
    Object& roof = Make("Roof", {0, 3, 0}, &car);
    roof.SetLayer(10);
    roof.AddComponent<BoxCollider>();
    Collider& floor = car.AddComponent<BoxCollider>();

    RaycastHit hit;
    const int allButTen = engine::kAllLayers & ~(1 << 10);
    // The ray has to pass through the masked roof and go on to the floor box below it.
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, allButTen));
    EXPECT_EQ(hit.collider, &floor);
    // At x = 19 the ramp's surface is 1 m above the deck, so it would be hit first without the
    // mask.
    ASSERT_TRUE(physics().Raycast({19, 10, 0}, {0, -1, 0}, 100, hit, ~(1 << 4)));
    EXPECT_EQ(hit.collider, deck);  // under the ramp
    // Nothing is on layer 7, so the ray misses although roof, floor and deck lie in its path.
    EXPECT_FALSE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, 1 << 7));
}

// No step runs in this test: the queries themselves have to take account of the new collider and
// of the deactivated one.
TEST_F(PhysicsQueryTest, QueriesSeeCollidersAddedAndRemovedSinceTheLastStep) {
    Object& crate = Make("Crate", {-5, 1, -5});
    Collider& box = crate.AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({-5, 10, -5}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &box);
    crate.SetActive(false);
    ASSERT_TRUE(physics().Raycast({-5, 10, -5}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, deck);
}

TEST_F(PhysicsQueryTest, MovedStaticColliderIsQueriedWhereItNowIs) {
    Object& crate = Make("Crate", {-5, 1, -5});
    Collider& box = crate.AddComponent<BoxCollider>();
    // Puts the crate into the physics world at x = -5 first, so that what follows is the move of a
    // known collider and not its first appearance.
    Steps(1);
    crate.transform().SetPosition({5, 1, -5});
    physics().SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({5, 10, -5}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &box);
    // The crate's top is at 1.5, so 10 - 1.5 = 8.5. A crate still at its old place would let the
    // ray through to the deck, 10 m down.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

TEST_F(PhysicsQueryTest, SphereCastReportsHowFarTheCentreTravelled) {
    RaycastHit hit;
    // The centre stops one radius above the deck, 5 - 0.5 = 4.5, while the point reported lies on
    // the deck's surface.
    ASSERT_TRUE(physics().SphereCast({2, 5, 2}, 0.5f, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, deck);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-2f);
    EXPECT_TRUE(Near(hit.normal, {0, 1, 0}, 1e-3f));
    EXPECT_TRUE(Near(hit.point, {2, 0, 2}, 1e-2f));

    // Passing 0.3 m beside the post: a ray misses, a sphere of 0.5 m touches it.
    ASSERT_FALSE(physics().Raycast({1.3f, 1, 0}, {0, 0, 1}, 20, hit, 1 << 0));
    ASSERT_TRUE(physics().SphereCast({1.3f, 1, 0}, 0.5f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider, postCollider);
    // The centres are 1.5 m apart at contact: z = 8 - sqrt(1.5^2 - 1.3^2).
    EXPECT_NEAR(hit.distance, 8 - std::sqrt(1.5f * 1.5f - 1.3f * 1.3f), 1e-2f);

    // A reach of 4 m falls short of the 4.5 m the centre has to travel.
    EXPECT_FALSE(physics().SphereCast({2, 5, 2}, 0.5f, {0, -1, 0}, 4, hit));
    // A radius of zero is a miss; it does not turn the cast into a ray.
    EXPECT_FALSE(physics().SphereCast({2, 5, 2}, 0, {0, -1, 0}, 100, hit));
}

// The sphere starts 0.3 m deep in the deck: its centre is at 0.2 and its radius is 0.5. Moving
// down gives a hit at distance 0, while moving along the surface or out of it gives none, so an
// overlapping sphere can still get away.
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
    // With the ball ignored the cast goes on to the deck: 5 - 0.25 = 4.75.
    ASSERT_TRUE(physics().SphereCast({2, 5, 2}, 0.25f, {0, -1, 0}, 100, hit, engine::kAllLayers,
                                     false, &ball));
    EXPECT_EQ(hit.collider, deck);
    EXPECT_NEAR(hit.distance, 4.75f, 1e-2f);
}

// The ball flies level, and each step's callback casts straight down at its present position. If
// the queries saw the ball where it was a step earlier, the ray would strike the side of the
// sphere and report less than the top's 3 + 0.5.
TEST_F(PhysicsQueryTest, PreStepCastsSeeBodiesWhereTheStepStarts) {
    Rigidbody& ball = Ball("Ball", {-3, 3, -3});
    ball.useGravity = false;
    ball.SetVelocity({0, 0, 10});
    std::vector<float> heights;
    physics().AddPreStepCallback([&](float) {
        RaycastHit hit;
        const Vector3 at = ball.position();
        // A miss records nothing, so the count of 20 checked below also proves that each step's
        // ray hit.
        if (physics().Raycast(at + Vector3{0, 5, 0}, {0, -1, 0}, 100, hit))
            heights.push_back(hit.point.y);
    });
    Steps(20);
    ASSERT_EQ(heights.size(), 20u);
    for (float y : heights) EXPECT_NEAR(y, 3.5f, 1e-3f);
}

// Rays against a small mesh are tested without Bullet's tree walk; they must come out exactly
// as the walk has them, on the faces, over the seam between two triangles and just past the
// edges, where Bullet's triangle test accepts hits a little outside a triangle that its tree
// then culls.
TEST(SmallMeshRaycastTest, MatchesBulletsTreeWalkToTheBit) {
    FakePrefs prefs;
    engine::Engine engine{prefs};
    // A graded deck as the levels build them: the top face and the two long sides.
    const float x = 6, z = 200, y = -1;
    const std::vector<Vector3> vertices = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z},
                                           {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}};
    // Two triangles each for the top, the -X side and the +X side. The bottom and the ends stay
    // open. The top's two triangles share the diagonal from corner 0 to corner 2.
    const std::vector<int> indices = {0, 2, 1, 0, 3, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    Object& deck = engine.CreateObject("Deck");
    // Offset and tilted, so that moving a ray into the mesh's frame involves real rounding, which
    // has to agree too.
    deck.transform().SetPositionAndRotation({3, 10, -40},
                                            Quaternion::AngleAxis(-2.3f, Vector3::right()));
    auto& mesh = deck.AddComponent<MeshCollider>();
    mesh.vertices = vertices;
    mesh.indices = indices;

    // The same mesh in a bare Bullet world, cast through Bullet's own walk.
    btTriangleMesh triangles(true, false);
    // Keeps the triangles' order and winding as in the engine's mesh.
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        auto corner = [&](std::size_t k) {
            const Vector3 v = vertices[static_cast<std::size_t>(indices[i + k])];
            return btVector3(v.x, v.y, v.z);
        };
        triangles.addTriangle(corner(0), corner(1), corner(2));
    }
    // The shape refers to the triangle data without copying it, so the triangles are declared
    // first and outlive it.
    btBvhTriangleMeshShape shape(&triangles, true);
    // Read back from the transform, so both worlds start from the same floats for the pose.
    const Vector3 p = deck.transform().position();
    const Quaternion q = deck.transform().rotation();
    btCollisionObject object;
    object.setCollisionShape(&shape);
    object.setWorldTransform(
        btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld bare(&dispatcher, &broadphase, &configuration);
    bare.addCollisionObject(&object);

    std::vector<std::pair<Vector3, Vector3>> rays;  // origin (deck frame) and direction
    // Sweeps each edge from 0.048 m inside to 0.048 m outside in steps of 4 mm. For the seam, past
    // * 50 is 0.2 * i: i = 1 lands near (1.2, 40) on the diagonal, set 1 mm off it, and beyond i =
    // 5 the ray is past the deck's corner.
    for (int i = -12; i <= 12; ++i) {
        const float past = 0.004f * static_cast<float>(i);  // m beyond an edge
        for (float along : {-150.0f, 0.0f, 77.7f}) {
            rays.push_back({{x + past, 3, along}, {0, -1, 0}});
            rays.push_back({{-x - past, 3, along}, {0.01f, -1, 0.02f}});
        }
        for (float across : {-5.9f, 0.0f, 2.5f}) {
            rays.push_back({{across, 3, z + past}, {0, -1, 0}});
            rays.push_back({{across, 3, -z - past}, {0, -1, -0.03f}});
        }
        // Over the seam between the top face's two triangles.
        rays.push_back(
            {{x * past * 50, 2, z * past * 50 + 0.001f * static_cast<float>(i)}, {0, -1, 0}});
    }
    // A fixed seed, so a failing ray comes up again on the next run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1, 1);
    for (int i = 0; i < 300; ++i)
        rays.push_back({{spread(random) * 8, spread(random) * 3, spread(random) * 220},
                        {spread(random), spread(random) - 0.5f, spread(random)}});
    // Level with the top face, and at the side walls from beside them.
    rays.push_back({{-10, 0, 5}, {1, 0, 0}});
    rays.push_back({{10, -0.5f, 5}, {-1, 0, 0.1f}});

    int hits = 0;
    for (const auto& [local, direction] : rays) {
        const Vector3 origin = deck.transform().TransformPoint(local);
        const Vector3 world = deck.transform().TransformDirection(direction);
        const float length = 6;
        RaycastHit ours;
        const bool hit = engine.physics().Raycast(origin, world, length, ours);
        // Raycast takes a direction and a length, Bullet two end points. Normalizing first makes
        // both cover the same 6 m, so Bullet's hit fraction times the length is a distance.
        const Vector3 end = origin + world.normalized() * length;
        btCollisionWorld::ClosestRayResultCallback theirs(btVector3(origin.x, origin.y, origin.z),
                                                          btVector3(end.x, end.y, end.z));
        theirs.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        bare.rayTest(theirs.m_rayFromWorld, theirs.m_rayToWorld, theirs);
        // Must agree before anything else is compared, as a miss leaves no normal or fraction to
        // read.
        ASSERT_EQ(hit, theirs.hasHit())
            << "ray from " << local.x << ", " << local.y << ", " << local.z;
        if (!hit) continue;
        ++hits;
        const btVector3& n = theirs.m_hitNormalWorld;
        const Vector3 normal = Vector3{n.x(), n.y(), n.z()}.normalized();
        // Exact equality is intended here; a tolerance would hide the differences this test is
        // for.
        EXPECT_EQ(ours.distance, theirs.m_closestHitFraction * length);
        EXPECT_EQ(ours.normal.x, normal.x);
        EXPECT_EQ(ours.normal.y, normal.y);
        EXPECT_EQ(ours.normal.z, normal.z);
        EXPECT_EQ(ours.collider, &mesh);
    }
    EXPECT_GT(hits, 100);  // the table reaches the faces, not only the air around them
    // Done while the world and its broadphase are still alive, since the world holds only a
    // pointer to the object.
    bare.removeCollisionObject(&object);
}

}  // namespace
}  // namespace physics_test
