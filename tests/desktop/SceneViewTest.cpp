/*
 * Checks what the desktop window would draw and from where, without opening a window. The scene
 * tests build a small scene, run it, turn the live engine into a draw list with CollectShapes and
 * compare shapes, colours and bounds with values worked out by hand. Shapes are compared by
 * pushing points of a unit shape through the model matrix, so placement, rotation and scale are
 * tested together. Further tests take the view from a camera or from the scene's bounds, pull it
 * clear of solids and shake it after a knock. The matrix, normal and segment helpers are tested
 * directly, with no engine.
 */
#include <gtest/gtest.h>

#include "../engine/EngineFixture.h"
#include "desktop/Shapes.h"
#include "desktop/View.h"
#include "engine/Camera.h"
#include "engine/Mesh.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "kit/VehicleCamera.h"

namespace {

using engine::Vector3;

// The tolerance is absolute and applies to each axis on its own. A failure is reported at these
// lines, not at the caller's, which is why loops that call this set a SCOPED_TRACE. EXPECT rather
// than ASSERT lets the other axes and the rest of the test still report.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A scene built by the test, loaded and run for one frame.
struct SceneViewTest : enginetest::EngineFixture, ::testing::Test {
    // The builder has run by the time this returns, so pointers it stores through its captures can
    // be used straight after. Scene 0 is taken to be the one just registered, so call this once
    // per test; a test that needs several scenes loads them by name instead.
    void Build(std::function<void(engine::Engine&)> builder) {
        engine.RegisterScene("Test", std::move(builder));
        engine.LoadScene(0);
        Frames(1);
    }
};

TEST(Matrix, PerspectiveKeepsOurAxesAndMapsTheClipPlanes) {
    // With a 90 degree field of view and a square picture, half the visible width equals the
    // depth: the point 10 right and 10 up at depth 10 lands exactly on the corner (1, 1). The near
    // plane at 1 maps to depth -1 and the far plane at 100 to +1.
    const desktop::Matrix4 p = desktop::Matrix4::Perspective(90, 1, 1, 100);
    ExpectNear(p.TransformPoint({0, 0, 1}), {0, 0, -1});
    ExpectNear(p.TransformPoint({0, 0, 100}), {0, 0, 1});
    // Right stays right and up stays up on screen.
    EXPECT_GT(p.TransformPoint({1, 0, 10}).x, 0);
    EXPECT_GT(p.TransformPoint({0, 1, 10}).y, 0);
    ExpectNear(p.TransformPoint({10, 10, 10}), {1, 1, p.TransformPoint({0, 0, 10}).z});
}

TEST(Matrix, PoseAndViewAgreeWithTheEngineTransform) {
    const engine::Quaternion q = engine::Quaternion::Euler(20, 70, -10);
    // The scale differs on each axis so that a swapped axis or a wrong order of scaling and
    // turning shows up. Scaled, the local point is {1, -3, 8}.
    const Vector3 position{3, -2, 5}, scale{2, 3, 4}, local{0.5f, -1, 2};
    const Vector3 expected = position + q * engine::Scale(local, scale);
    ExpectNear(desktop::Matrix4::Pose(position, q, scale).TransformPoint(local), expected);
    // View undoes the position and rotation but knows nothing of the scale, so the scaled local
    // point comes back, not the original one.
    ExpectNear(desktop::Matrix4::View(position, q).TransformPoint(expected),
               engine::Scale(local, scale));
}

TEST_F(SceneViewTest, CollidersBecomeShapesWithTheirPlacementAndColour) {
    Build([](engine::Engine& e) {
        engine::Object& deck = e.CreateObject("Deck");
        // The offset, the stretched x axis and the off-centre box each move the result
        // differently, so leaving one out, or applying them in the wrong order, changes the
        // corners checked below.
        deck.transform().SetPosition({10, 0, 0});
        deck.transform().SetLocalScale({2, 1, 1});
        auto& box = deck.AddComponent<engine::BoxCollider>();
        box.center = {1, 0, 0};
        box.size = {2, 4, 6};

        engine::Object& bus = e.CreateObject("Bus");
        bus.AddComponent<engine::Rigidbody>();
        bus.AddComponent<engine::Renderer>().color = {1, 0, 0, 1};
        // The shell has a collider but no renderer or body of its own, so its colour has to be
        // found by going up to the bus.
        engine::Object& shell = e.CreateObject("Shell", &bus);
        shell.AddComponent<engine::SphereCollider>().radius = 2;

        engine::Object& crate = e.CreateObject("Crate");
        // A body with no renderer on it, which is what should bring out the default colour for
        // bodies. The deck, with neither, gets the static one.
        crate.AddComponent<engine::Rigidbody>();
        crate.transform().SetPosition({0, 50, 0});
        crate.AddComponent<engine::BoxCollider>();

        engine::Object& finish = e.CreateObject("Finish");
        finish.AddComponent<engine::BoxCollider>().isTrigger = true;

        // Three ways for a collider not to be drawn: its object is inactive, the renderer beside
        // it is disabled, or the collider itself is disabled. None of the three may add to the
        // counts below.
        engine::Object& hidden = e.CreateObject("Hidden");
        hidden.AddComponent<engine::BoxCollider>();
        hidden.SetActive(false);
        engine::Object& ghost = e.CreateObject("Ghost");
        ghost.AddComponent<engine::BoxCollider>();
        ghost.AddComponent<engine::Renderer>().SetEnabled(false);
        engine::Object& off = e.CreateObject("Off");
        off.AddComponent<engine::BoxCollider>().SetEnabled(false);
    });
    const desktop::DrawList list = desktop::CollectShapes(engine);
    // ASSERT, because the indexing that follows would run past the end of a shorter list. Shapes
    // are expected in the order their objects were created: deck, shell, crate.
    ASSERT_EQ(list.shapes.size(), 3u);
    ASSERT_EQ(list.triggers.size(), 1u);

    const desktop::Shape& deck = list.shapes[0];
    EXPECT_EQ(deck.kind, desktop::ShapeKind::Box);
    EXPECT_EQ(deck.color, desktop::kStaticColour);
    // The centre and the size both scale with the object.
    ExpectNear(deck.model.TransformPoint({0.5f, 0.5f, 0.5f}), {10 + 2 * (1 + 1), 2, 3});
    // A box is drawn from a unit cube reaching from -0.5 to 0.5, so these two opposite corners fix
    // its whole extent: x runs from 10 to 14.
    ExpectNear(deck.model.TransformPoint({-0.5f, -0.5f, -0.5f}), {10 + 2 * (1 - 1), -2, -3});

    const desktop::Shape& shell = list.shapes[1];
    EXPECT_EQ(shell.kind, desktop::ShapeKind::Sphere);
    EXPECT_EQ(shell.color, (engine::Color{1, 0, 0, 1}));  // the vehicle's renderer above
    ExpectNear(shell.model.TransformPoint({1, 0, 0}), {2, 0, 0});

    EXPECT_EQ(list.shapes[2].color, desktop::kBodyColour);
    // Each limit comes from a different shape: -2 in x from the sphere of radius 2 at the origin,
    // 3 in z and 14 in x from the deck, and 50.5 in y from the crate, half a unit above its centre
    // at 50.
    ExpectNear(list.bounds.min, {-2, -2, -3});
    ExpectNear(list.bounds.max, {14, 50.5f, 3});
}

TEST_F(SceneViewTest, MeshesDrawTheirCurrentVertices) {
    // Filled in by the builder and still owned by the ramp object, so it is good only while this
    // scene stays loaded.
    engine::MeshCollider* mesh = nullptr;
    Build([&mesh](engine::Engine& e) {
        engine::Object& ramp = e.CreateObject("Ramp");
        ramp.transform().SetPosition({0, 1, 0});
        mesh = &ramp.AddComponent<engine::MeshCollider>();
        mesh->vertices = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
        mesh->indices = {0, 1, 2};
    });
    desktop::DrawList list = desktop::CollectShapes(engine);
    ASSERT_EQ(list.shapes.size(), 1u);
    EXPECT_EQ(list.shapes[0].kind, desktop::ShapeKind::Mesh);
    // The key is the collider's own address, which identifies the mesh from one collection to the
    // next even when its vertices change.
    EXPECT_EQ(list.shapes[0].mesh.key, mesh);
    EXPECT_FALSE(list.shapes[0].mesh.smooth);
    ExpectNear(list.bounds.max, {4, 1, 4});
    mesh->vertices[1] = {4, -3, 0};  // a dent
    // No frame is run in between: collecting again is enough to pick up the edit. The moved vertex
    // is at -3 in the ramp's space and the ramp stands at y = 1, hence the minimum of -2.
    list = desktop::CollectShapes(engine);
    ExpectNear(list.bounds.min, {0, -2, 0});
}

// The drawn wheel's first spoke, as an angle about its axle: 0 straight up, growing as the top
// of the wheel rolls forward.
float SpokeAngle(const desktop::Shape& wheel, Vector3 forward) {
    // Subtracting the centre leaves a pure direction, so the angle does not depend on where the
    // bus is.
    const Vector3 centre = wheel.model.TransformPoint({0, 0, 0});
    const Vector3 spoke = wheel.model.TransformPoint({0, 1, 0}) - centre;
    // The forward part goes first and the upward part second, so a spoke pointing up gives 0, one
    // pointing forward gives 90 and one pointing back gives -90. The forward vector must be the
    // steered one, or the angle is squashed by the steering.
    return std::atan2(engine::Dot(spoke, forward), spoke.y) * engine::kRad2Deg;
}

// An unloaded wheel under motor torque, steered 30 degrees right: its drawn axle turns with the
// steering and its spokes turn as far as the wheel spins, frame by frame.
TEST_F(SceneViewTest, WheelsAreDrawnSteeredAndTurningWithTheirSpin) {
    engine::WheelCollider* wheel = nullptr;
    Build([&wheel](engine::Engine& e) {
        engine::Object& bus = e.CreateObject("Bus");
        bus.transform().SetPosition({0, 20, 0});  // far above any ground
        bus.AddComponent<engine::Rigidbody>().useGravity = false;
        engine::Object& axle = e.CreateObject("Wheel", &bus);
        wheel = &axle.AddComponent<engine::WheelCollider>();
        wheel->center = {1, 0, 0};
        wheel->radius = 0.5f;
        wheel->motorTorque = 40;
        wheel->steerAngle = 30;
    });
    const float dt = 0.02f;  // one physics step a frame
    // Collects afresh on each call and returns a copy, since the list ends with the call. ASSERT
    // cannot be used in a lambda that returns a value, so at(0) throws on an empty list where [0]
    // would read past its end.
    auto drawnWheel = [this] {
        const desktop::DrawList list = desktop::CollectShapes(engine);
        EXPECT_EQ(list.shapes.size(), 1u);
        return list.shapes.at(0);
    };
    // For 30 degrees s is 0.5 and c about 0.866. The wheel's forward is then {0.5, 0, 0.866} and
    // its axle, a quarter turn to the right of that, {0.866, 0, -0.5}.
    const float s = std::sin(30 * engine::kDeg2Rad), c = std::cos(30 * engine::kDeg2Rad);
    const Vector3 steeredForward{s, 0, c};  // positive steering turns right (+X)
    Frames(10, dt);

    const desktop::Shape first = drawnWheel();
    EXPECT_EQ(first.kind, desktop::ShapeKind::Wheel);
    const Vector3 centre = first.model.TransformPoint({0, 0, 0});
    // The axle, scaled to the tyre's width, lies across the steered direction.
    ExpectNear(first.model.TransformPoint({1, 0, 0}) - centre, Vector3{c, 0, -s} * 0.3f, 1e-3f);
    // The spoke reaches from the centre to the wheel's radius of 0.5 and stays square to the axle,
    // however far the wheel has turned.
    EXPECT_NEAR((first.model.TransformPoint({0, 1, 0}) - centre).magnitude(), 0.5f, 1e-4f);
    EXPECT_NEAR(engine::Dot(first.model.TransformPoint({0, 1, 0}) - centre, Vector3{c, 0, -s}), 0,
                1e-4f);

    float angle = SpokeAngle(first, steeredForward);
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1, dt);
        const float spin = wheel->angularVelocity();
        // Proves that the torque really turns the wheel. It also keeps the tolerance below, a
        // share of the expected turn, from shrinking to almost nothing.
        ASSERT_GT(spin, 0.5f);
        const float next = SpokeAngle(drawnWheel(), steeredForward);
        // Angles from atan2 jump from 180 to -180, so the difference is folded back into that
        // range: from 179 to -179 is a turn of 2, not -358. This holds as long as the wheel makes
        // less than half a turn per frame, which at 0.02 s means under about 157 radians a second.
        const float turned = std::remainder(next - angle, 360.0f);
        SCOPED_TRACE(frame);
        // The speed is read after the frame while the torque keeps changing it, so the turn is
        // allowed to differ by 5 percent.
        EXPECT_NEAR(turned, spin * dt * engine::kRad2Deg, 0.05f * spin * dt * engine::kRad2Deg);
        angle = next;
    }

    wheel->steerAngle = -10;
    Frames(1, dt);
    const desktop::Shape turned = drawnWheel();
    // Transforming the empty point gives the wheel's centre. The axle for a steering angle a is
    // {cos a, 0, -sin a}, so negating z and taking atan2 gives the angle back with its sign.
    const Vector3 axle = turned.model.TransformPoint({1, 0, 0}) - turned.model.TransformPoint({});
    EXPECT_NEAR(std::atan2(-axle.z, axle.x) * engine::kRad2Deg, -10, 1e-2f);
}

int CountOf(const desktop::DrawList& list, desktop::ShapeKind kind) {
    return static_cast<int>(
        std::count_if(list.shapes.begin(), list.shapes.end(),
                      [kind](const desktop::Shape& s) { return s.kind == kind; }));
}

// Passengers and doors have no collider: their renderers' own shapes stand for them.
TEST_F(SceneViewTest, RendererShapesDrawObjectsThatHaveNoCollider) {
    Build([](engine::Engine& e) {
        engine::Object& passenger = e.CreateObject("Passenger");
        passenger.transform().SetPosition({2, 0, 0});
        auto& body = passenger.AddComponent<engine::Renderer>();
        body.color = {1, 0, 0, 1};
        body.shape = engine::RenderShape::Capsule;
        // The size is the full extent, 0.5 across and 1.8 tall, and raising the centre by half the
        // height puts the feet at the object's origin. The radius is thus 0.25 and the cap centres
        // lie at y = 0.25 and 1.55.
        body.size = {0.5f, 1.8f, 0.5f};
        body.center = {0, 0.9f, 0};

        engine::Object& door = e.CreateObject("Door");
        door.transform().SetPosition({-5, 0, 0});
        door.transform().SetLocalScale({2, 1, 1});
        auto& panel = door.AddComponent<engine::Renderer>();
        panel.shape = engine::RenderShape::Box;
        panel.size = {1, 2, 0.1f};
        panel.center = {0, 1, 0};

        e.CreateObject("Plain").AddComponent<engine::Renderer>();  // colours, draws nothing
        auto& hidden = e.CreateObject("Hidden").AddComponent<engine::Renderer>();
        hidden.shape = engine::RenderShape::Box;
        hidden.SetEnabled(false);
    });
    const desktop::DrawList list = desktop::CollectShapes(engine);
    ASSERT_EQ(list.shapes.size(), 4u);  // the capsule's tube and ends, the door
    const desktop::Shape& tube = list.shapes[0];
    EXPECT_EQ(tube.kind, desktop::ShapeKind::Tube);
    EXPECT_EQ(tube.color, (engine::Color{1, 0, 0, 1}));
    // A tube of radius 0.25 between the centres of the end caps, 0.25 from either end.
    ExpectNear(tube.model.TransformPoint({1, 0.5f, 0}), {2.25f, 1.55f, 0});
    // The unit tube has radius 1 but runs from -0.5 to 0.5 along its length, unlike the unit
    // sphere of the caps, which reaches 1 in every direction: the upper one tops out at 1.55 +
    // 0.25 = 1.8.
    ExpectNear(tube.model.TransformPoint({0, -0.5f, -1}), {2, 0.25f, -0.25f});
    EXPECT_EQ(list.shapes[1].kind, desktop::ShapeKind::Sphere);
    ExpectNear(list.shapes[2].model.TransformPoint({0, 1, 0}), {2, 1.8f, 0});  // the top

    const desktop::Shape& door = list.shapes[3];
    EXPECT_EQ(door.kind, desktop::ShapeKind::Box);
    // The object's scale of 2 doubles the panel's width of 1, so it reaches 1 to either side of x
    // = -5.
    ExpectNear(door.model.TransformPoint({0.5f, 0.5f, 0.5f}), {-5 + 1, 2, 0.05f});
    ExpectNear(list.bounds.min, {-6, 0, -0.25f});
    ExpectNear(list.bounds.max, {2.25f, 2, 0.25f});
}

TEST_F(SceneViewTest, ACapsuleIsNeverShorterThanItIsAcross) {
    Build([](engine::Engine& e) {
        auto& r = e.CreateObject("Stub").AddComponent<engine::Renderer>();
        r.shape = engine::RenderShape::Capsule;
        // At 1 across the caps alone need a height of 1, so the 0.4 asked for gives way. The tube
        // shrinks to zero length but stays in the list, and both caps sit at the centre, forming
        // one ball of radius 0.5.
        r.size = {1, 0.4f, 1};
    });
    const desktop::DrawList list = desktop::CollectShapes(engine);
    ASSERT_EQ(list.shapes.size(), 3u);
    ExpectNear(list.shapes[0].model.TransformPoint({0, 0.5f, 0}), {0, 0, 0});  // no tube left
    ExpectNear(list.bounds.min, {-0.5f, -0.5f, -0.5f});
    ExpectNear(list.bounds.max, {0.5f, 0.5f, 0.5f});
}

// A dented body shows its mesh, not the box it collides as; editing the mesh shows at once.
TEST_F(SceneViewTest, AMeshFilterStandsForItsObjectsCollidersAndShowsItsEdits) {
    engine::MeshFilter* filter = nullptr;
    Build([&filter](engine::Engine& e) {
        engine::Object& bus = e.CreateObject("Bus");
        bus.transform().SetPosition({0, 2, 0});
        bus.AddComponent<engine::Rigidbody>().useGravity = false;
        bus.AddComponent<engine::BoxCollider>().size = {2, 1, 4};
        // The mesh replaces the solid box in the drawing but not the trigger, which must still
        // turn up in its own list.
        bus.AddComponent<engine::BoxCollider>().isTrigger = true;
        filter = &bus.AddComponent<engine::MeshFilter>();
        filter->sharedMesh = std::make_shared<engine::Mesh>(engine::Mesh::Box({2, 1, 4}, 1, 1, 1));
        e.CreateObject("Empty").AddComponent<engine::MeshFilter>();  // no mesh: nothing drawn
    });
    desktop::DrawList list = desktop::CollectShapes(engine);
    ASSERT_EQ(list.shapes.size(), 1u);
    EXPECT_EQ(list.triggers.size(), 1u);
    // Refers into the current list, so it must not be used once the list is collected again
    // further down.
    const desktop::Shape& body = list.shapes[0];
    EXPECT_EQ(body.kind, desktop::ShapeKind::Mesh);
    EXPECT_EQ(body.color, desktop::kBodyColour);
    EXPECT_TRUE(body.mesh.smooth);
    EXPECT_EQ(body.mesh.key, filter->sharedMesh.get());
    // Four vertices for each of the six faces, since faces do not share corners.
    EXPECT_EQ(body.mesh.vertices.size(), 24u);
    ExpectNear(list.bounds.max, {1, 2.5f, 2});

    engine::Mesh* own = filter->mesh();  // the bus's own copy, dented
    // A copy, so moving these points changes nothing until SetVertices hands them back.
    std::vector<Vector3> vertices = own->vertices();
    for (Vector3& v : vertices)
        if (v.z > 1.9f) v.z = 1.2f;
    // The front face, at z = 2, has been pushed back to 1.2. The new limit in z shows that the
    // edited copy is drawn and not the shared mesh, which is still 2 long.
    own->SetVertices(vertices);
    list = desktop::CollectShapes(engine);
    ASSERT_EQ(list.shapes.size(), 1u);
    EXPECT_EQ(list.shapes[0].mesh.key, own);
    ExpectNear(list.bounds.max, {1, 2.5f, 1.2f});
}

// A dent pushed into a flat sheet tilts the normals around it, so the light shows it.
TEST(MeshNormals, ComeFromWhereTheVerticesAreNow) {
    std::vector<Vector3> grid;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) grid.push_back({float(i), 0, float(j)});
    // Turns grid coordinates from -1 to 1 into the index of the vertex pushed above: (-1, -1) is
    // 0, (0, 0) is 4 and (1, 0) is 7. It relies on i being the outer loop.
    auto at = [](int i, int j) { return (i + 1) * 3 + (j + 1); };
    std::vector<int> triangles;
    for (int i = -1; i < 1; ++i)
        for (int j = -1; j < 1; ++j)
            triangles.insert(triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j),
                                               at(i, j + 1), at(i + 1, j + 1)});
    // The grid has 9 vertices, so 99 names none of them. The flat normals checked next must come
    // out as if this triangle were not there.
    triangles.insert(triangles.end(), {0, 1, 99});  // out of range: left out
    desktop::MeshView view{nullptr, grid, triangles, true};
    for (const Vector3& n : desktop::VertexNormals(view)) ExpectNear(n, Vector3::up());

    grid[static_cast<std::size_t>(at(0, 0))].y = -0.5f;
    view.vertices = grid;
    const std::vector<Vector3> dented = desktop::VertexNormals(view);
    // The slopes on opposite sides of the lowest point mirror each other, so their sideways tilts
    // cancel and its normal still points straight up.
    ExpectNear(dented[static_cast<std::size_t>(at(0, 0))], Vector3::up());  // the dent's floor
    const Vector3 rim = dented[static_cast<std::size_t>(at(1, 0))];
    EXPECT_LT(rim.x, -0.1f);  // leaning in towards the dent
    EXPECT_NEAR(rim.magnitude(), 1, 1e-4f);
}

TEST_F(SceneViewTest, LiveParticlesAreDrawnAsSparksWhereTheyFly) {
    engine::ParticleSystem* sparks = nullptr;
    Build([&sparks](engine::Engine& e) {
        engine::Object& emitter = e.CreateObject("Sparks");
        emitter.transform().SetPosition({0, 5, 0});
        sparks = &emitter.AddComponent<engine::ParticleSystem>();
        sparks->startColor = {1, 0.9f, 0.2f, 1};
    });
    // Nothing has been emitted yet, and an emitter by itself draws nothing.
    EXPECT_TRUE(desktop::CollectShapes(engine).shapes.empty());
    sparks->Play();
    Frames(6);
    ASSERT_GT(sparks->particleCount(), 0);
    // Each particle is a burst of streaks that end where it is and trail back the way it came.
    const desktop::DrawList list = desktop::CollectShapes(engine);
    ASSERT_EQ(static_cast<int>(list.shapes.size()),
              sparks->particleCount() * desktop::kStreaksPerSpark);
    // Streaks of one particle lie next to each other in the list, so dividing the index by the
    // number per spark finds the particle they belong to.
    for (std::size_t i = 0; i < list.shapes.size(); ++i) {
        const desktop::Shape& streak = list.shapes[i];
        const engine::ParticleSystem::Particle& p =
            sparks->particles()[i / desktop::kStreaksPerSpark];
        SCOPED_TRACE(i);
        EXPECT_EQ(streak.kind, desktop::ShapeKind::Spark);
        EXPECT_EQ(streak.color, sparks->startColor);
        ExpectNear(streak.model.TransformPoint({0, 0, 0.5f}), p.position);
        const Vector3 back = streak.model.TransformPoint({0, 0, -0.5f}) - p.position;
        EXPECT_LT(engine::Dot(back, p.velocity), 0) << "trails behind the way it flies";
        const float length = back.magnitude();
        // Length follows speed, with a floor of 0.08 so that a slow spark stays visible. Half the
        // speed's share is allowed either way, so the streaks of one burst may differ in length.
        EXPECT_NEAR(length, std::max(0.08f, p.velocity.magnitude() * desktop::kStreakSeconds),
                    p.velocity.magnitude() * desktop::kStreakSeconds * 0.5f + 1e-3f);
        const float thick = (streak.model.TransformPoint({1, 0, 0.5f}) - p.position).magnitude();
        EXPECT_LT(thick, length) << "a streak, not a blob";
        EXPECT_LE(thick, desktop::kSparkSize);
    }
    // No frame runs after this, so the particles may still exist; the disabled system alone must
    // keep them out of the drawing.
    sparks->SetEnabled(false);
    EXPECT_EQ(CountOf(desktop::CollectShapes(engine), desktop::ShapeKind::Spark), 0);
}

TEST_F(SceneViewTest, TheFirstEnabledCameraGivesTheView) {
    Build([](engine::Engine& e) {
        e.CreateObject("Off").AddComponent<engine::Camera>().SetEnabled(false);
        engine::Object& follow = e.CreateObject("Follow");
        follow.transform().SetPosition({1, 2, 3});
        follow.transform().SetEulerAngles({10, 90, 0});
        auto& camera = follow.AddComponent<engine::Camera>();
        camera.fieldOfView = 45;
        camera.nearClipPlane = 0.5f;
        camera.farClipPlane = 800;
        e.CreateObject("Second").AddComponent<engine::Camera>().fieldOfView = 90;
    });
    // The bounds are left empty because every value expected below comes from the camera.
    const desktop::View view = desktop::ChooseView(engine, desktop::Bounds{});
    EXPECT_TRUE(view.fromCamera);
    ExpectNear(view.eye, {1, 2, 3});
    // Compares where the two rotations look rather than their components, since a quaternion and
    // its negative are the same rotation.
    ExpectNear(view.rotation * Vector3::forward(),
               engine::Quaternion::Euler(10, 90, 0) * Vector3::forward());
    EXPECT_FLOAT_EQ(view.fieldOfView, 45);
    EXPECT_FLOAT_EQ(view.nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(view.farPlane, 800);
}

TEST(View, WithoutACameraTheOverviewTakesInTheBoundsFromAboveBehind) {
    desktop::Bounds bounds;
    bounds.Add({-6, 9, -10});
    bounds.Add({6, 10, 390});
    const desktop::View view = desktop::OverviewOf(bounds);
    EXPECT_FALSE(view.fromCamera);
    EXPECT_GT(view.eye.y, 10);
    EXPECT_LT(view.eye.z, -10);
    const desktop::Matrix4 vp = view.ViewProjection(16.0f / 9);
    // The centre must fall in the middle of the picture. Its depth is compared with itself, as it
    // may be anything here.
    ExpectNear(vp.TransformPoint(bounds.centre()), {0, 0, vp.TransformPoint(bounds.centre()).z});
    // The three bits of i pick the low or high side on x, y and z, which runs through all eight
    // corners: 5, binary 101, is {max.x, min.y, max.z}, or {6, 9, 390}.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{i & 1 ? bounds.max.x : bounds.min.x,
                             i & 2 ? bounds.max.y : bounds.min.y,
                             i & 4 ? bounds.max.z : bounds.min.z};
        const Vector3 ndc = vp.TransformPoint(corner);
        SCOPED_TRACE(i);
        EXPECT_LE(std::abs(ndc.x), 1);
        EXPECT_LE(std::abs(ndc.y), 1);
        EXPECT_LE(std::abs(ndc.z), 1);
    }
}

// A following view ends on the near side of whatever solid lies between the bus and it (the
// camera keeps clear of colliders itself; the view pulls in whatever it still finds), so it never
// starts inside a collider and the bus stays in sight.
TEST_F(SceneViewTest, AFollowingViewIsPulledInFrontOfWhatWouldHideTheBus) {
    struct Case {
        const char* name;
        Vector3 centre, size;  // of a box in the way; a zero size for none
        bool blocks;
    };
    // The open road has to come first: it sets the distance the blocked cases are measured
    // against.
    const Case cases[] = {
        {"open road", {}, {}, false},
        {"a wall behind the bus", {0, 5, -6}, {30, 30, 1}, true},
        {"a deck overhead", {0, 5, -8}, {20, 1, 20}, true},
        {"a pillar round the eye", {0, 7, -13}, {3, 3, 3}, true},
    };
    float openReach = 0;  // from the look-at point to the eye on the open road
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::VehicleCamera* follow = nullptr;
        // The builder holds references to this pass's variables, so its scene must be loaded
        // within the same pass and not again later.
        engine.RegisterScene(c.name, [&](engine::Engine& e) {
            engine::Object& bus = e.CreateObject("Bus");
            engine::Object& eye = e.CreateObject("Eye");
            eye.AddComponent<engine::Camera>();
            follow = &eye.AddComponent<kit::VehicleCamera>();
            follow->target = &bus;
            if (c.size.x > 0) {
                engine::Object& wall = e.CreateObject("InTheWay");
                wall.transform().SetPosition(c.centre);
                wall.AddComponent<engine::BoxCollider>().size = c.size;
            }
        });
        engine.LoadScene(c.name);
        Frames(2);
        // A fresh memory for each case, so that nothing carries over from the scene before. Shapes
        // are collected first because the view is chosen against the solids in that list.
        desktop::Memory memory;
        const desktop::DrawList list = desktop::CollectShapes(engine, &memory);
        const desktop::View view = desktop::ChooseView(engine, list, &memory);
        const Vector3 placed = follow->transform().position();
        const Vector3 focus = follow->focus();
        EXPECT_FALSE(desktop::InsideAny(list.solids, view.eye));
        EXPECT_EQ(desktop::ClearShare(list.solids, focus, view.eye), 1.0f);
        if (c.blocks) {
            // At least one unit nearer than on the open road, so a tiny shift does not pass as
            // having been pulled in.
            EXPECT_LT((view.eye - focus).magnitude(), openReach - 1);
        } else {
            ExpectNear(view.eye, placed);
            openReach = (placed - focus).magnitude();
        }
        // Holds for the pulled-in eye too: it still looks straight at the focus.
        ExpectNear(view.rotation * Vector3::forward(), (focus - view.eye).normalized(), 1e-3f);
    }
}

// Where a segment first enters a box, as a share of its length; a box that holds its start does
// not stop it.
TEST(View, ClearShareIsWhereTheSegmentFirstEntersABox) {
    // The right-hand matrix applies first: a unit cube is doubled, then moved. The boxes therefore
    // fill z from 4 to 6 and from 7 to 9, with a gap between them; the other order would double
    // the offset as well.
    const std::vector<desktop::Matrix4> boxes{
        desktop::Matrix4::Translation({0, 0, 5}) * desktop::Matrix4::Scaling({2, 2, 2}),
        desktop::Matrix4::Translation({0, 0, 8}) * desktop::Matrix4::Scaling({2, 2, 2})};
    struct Case {
        Vector3 from, to;
        float share;
    };
    // Shares are of the segment's own length. Going back from 10, the far box begins at 9, one
    // tenth of the way; from 5 to 10 the second box begins at 7, 2 of 5 units along.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 10}, 0.4f},  // the nearer box, from its near face
        {{0, 0, 10}, {0, 0, 0}, 0.1f},  // the other way round
        {{0, 3, 0}, {0, 3, 10}, 1.0f},  // above both
        {{0, 0, 5}, {0, 0, 10}, 0.4f},  // from inside the first: stopped by the second only
        {{0, 0, 0}, {0, 0, 3}, 1.0f},   // short of both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        EXPECT_NEAR(desktop::ClearShare(boxes, c.from, c.to), c.share, 1e-4f);
    }
    EXPECT_TRUE(desktop::InsideAny(boxes, {0.5f, -0.5f, 8.5f}));
    // In the gap between the two boxes.
    EXPECT_FALSE(desktop::InsideAny(boxes, {0, 0, 6.5f}));
}

}  // namespace

namespace {

// A hard knock (a bus dented further since the last frame) shakes the view, and the shake dies
// away; a dent that grows a little, or one that stays, does not shake it.
TEST(ShakeView, AHardKnockShakesTheViewForAMomentAndNothingElseDoes) {
    desktop::DrawList list;
    list.buses.emplace_back();
    desktop::Memory memory;
    memory.dt = 1.0f / 60;
    // Plays one frame with the given dent and returns how far the eye was moved. The view is new
    // each time, so shifts do not add up, while the memory lives on between calls and carries the
    // last dent and the shake. The order of the calls below therefore matters.
    auto eyeAfter = [&](float dented) {
        list.buses[0].dented = dented;
        desktop::View view;
        view.eye = {0, 5, -10};
        desktop::ShakeView(list, memory, view);
        return (view.eye - Vector3{0, 5, -10}).magnitude();
    };
    EXPECT_EQ(eyeAfter(0.0f), 0) << "no dent";
    EXPECT_EQ(eyeAfter(0.01f), 0) << "a scrape";
    float most = 0;
    eyeAfter(0.2f);  // the knock
    // The dent stays at 0.2 here, so what is measured is the knock's after-effect. The largest of
    // ten frames is taken because the eye may swing back close to its place in any single one.
    for (int i = 0; i < 10; ++i) most = std::max(most, eyeAfter(0.2f));
    EXPECT_GT(most, 0.02f);
    EXPECT_LT(most, 0.5f);
    // 120 frames of a sixtieth make the two seconds.
    for (int i = 0; i < 120; ++i) eyeAfter(0.2f);
    EXPECT_LT(eyeAfter(0.2f), 0.005f) << "settled two seconds on";
    // The dent falls from 0.2 to 0.05. That is a large change but not a growth, so it must not
    // count as a knock.
    EXPECT_LT(eyeAfter(0.05f), 0.005f) << "a bus put back undented";
}

}  // namespace
