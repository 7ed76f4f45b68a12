// The ghost of a best run as the window draws it: the player's bus again, body, fittings and
// wheels, see-through, and undented whatever happens to the player's bus.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/Shapes.h"
#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/VehicleLook.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"
#include "game/level/GameManager.h"
#include "game/level/Ghost.h"

namespace {

using engine::Vector3;

constexpr float kDt = 1.0f / 60;

// The first level, settled on its start, with the ghost of a run along +z three and a half
// metres to the bus's right.
struct GhostLook : ::testing::Test {
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    game::Ghost* ghost = nullptr;

    void SetUp() override {
        game::content::RegisterScenes(engine);
        engine.LoadScene("InGame");
        Frames(90);
        const Vector3 start = bus().transform().position() + Vector3{3.5f, 0, 0};
        std::vector<Vector3> path;
        for (int i = 0; i < 600; ++i)
            path.push_back(start + Vector3{0, 0, 5.0f * static_cast<float>(i) * kDt});
        ghost = game::AddGhost(engine, path, kDt);
        ASSERT_NE(ghost, nullptr);
        Frames(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Tick(kDt);
    }
    engine::Object& bus() { return *game::GameManager::Instance->myCar; }

    // The shapes of one of the two buses drawn: 0 the player's, 1 the ghost's.
    static std::vector<desktop::Shape> PartsOf(const desktop::DrawList& list, int bus) {
        std::vector<desktop::Shape> parts;
        for (const desktop::Shape& shape : list.shapes)
            if (shape.bus == bus) parts.push_back(shape);
        return parts;
    }
    // The wheels drawn nearer to the bus's body than to the other's, each with where it stands
    // from the body's centre.
    static std::vector<desktop::Shape> WheelsOf(const desktop::DrawList& list, int bus,
                                                std::vector<Vector3>* from = nullptr) {
        const Vector3 own = list.buses.at(static_cast<std::size_t>(bus)).pose.TransformPoint({});
        const Vector3 other =
            list.buses.at(static_cast<std::size_t>(1 - bus)).pose.TransformPoint({});
        std::vector<desktop::Shape> wheels;
        for (const desktop::Shape& shape : list.shapes) {
            const Vector3 at = shape.model.TransformPoint({});
            if (shape.kind != desktop::ShapeKind::Wheel ||
                (at - own).magnitude() > (at - other).magnitude())
                continue;
            wheels.push_back(shape);
            if (from) from->push_back(at - own);
        }
        return wheels;
    }
};

TEST_F(GhostLook, ItIsThePlayersBusAgainSeeThroughWithTheSameBodyAndWheels) {
    const desktop::DrawList list = desktop::CollectShapes(engine);
    ASSERT_EQ(list.buses.size(), 2u);
    const desktop::BusPaint &own = list.buses[0], &other = list.buses[1];
    EXPECT_LT((other.half - own.half).magnitude(), 1e-4f);
    EXPECT_EQ(other.band, own.band);
    EXPECT_EQ(other.doors, own.doors);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(other.arches[i], own.arches[i], 0.1f) << i;

    const std::vector<desktop::Shape> ownParts = PartsOf(list, 0), ghostParts = PartsOf(list, 1);
    ASSERT_EQ(ghostParts.size(), ownParts.size());  // the body and every fitting
    for (const desktop::Shape& part : ghostParts) EXPECT_LT(part.color.a, 1.0f);
    for (const desktop::Shape& part : ownParts) EXPECT_EQ(part.color.a, 1.0f);
    EXPECT_EQ(ghostParts[0].mesh.vertices.size(), ownParts[0].mesh.vertices.size());

    // Four wheels each, where the bus's ride, seen from each body's centre.
    std::vector<Vector3> ownWheels, ghostWheels;
    WheelsOf(list, 0, &ownWheels);
    for (const desktop::Shape& wheel : WheelsOf(list, 1, &ghostWheels))
        EXPECT_LT(wheel.color.a, 1.0f);
    ASSERT_EQ(ownWheels.size(), 4u);
    ASSERT_EQ(ghostWheels.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LT((ghostWheels[i] - ownWheels[i]).magnitude(), 0.1f) << i;
}

TEST_F(GhostLook, ItsWheelsRollAsItDrivesAndItsBodyStaysUndented) {
    auto spoke = [this] {
        const std::vector<desktop::Shape> wheels = WheelsOf(desktop::CollectShapes(engine), 1);
        if (wheels.empty()) {
            ADD_FAILURE() << "no ghost wheel";
            return Vector3{};
        }
        const desktop::Matrix4& model = wheels[0].model;
        return (model.TransformPoint({0, 1, 0}) - model.TransformPoint({})).normalized();
    };
    const Vector3 before = spoke();
    Frames(7);  // 0.58 m at 5 m/s: a turn of a few tens of degrees for a bus wheel
    EXPECT_LT(engine::Dot(before, spoke()), 0.99f);

    engine::MeshFilter* body = nullptr;
    engine.ForEachObject([&body, this](engine::Object& object) {
        if (!body && object.GetComponent<engine::VehicleLook>() && object.parent() == &bus())
            body = object.GetComponent<engine::MeshFilter>();
    });
    ASSERT_NE(body, nullptr);
    std::vector<Vector3> dented = body->mesh()->vertices();
    for (Vector3& v : dented) v.y *= 0.5f;
    body->mesh()->SetVertices(dented);
    const desktop::DrawList list = desktop::CollectShapes(engine);
    const std::vector<desktop::Shape> own = PartsOf(list, 0), ghost = PartsOf(list, 1);
    ASSERT_FALSE(own.empty());
    ASSERT_FALSE(ghost.empty());
    EXPECT_EQ(own[0].mesh.vertices[0].y, dented[0].y);
    EXPECT_EQ(ghost[0].mesh.vertices[0].y, 2 * dented[0].y);
}

}  // namespace
