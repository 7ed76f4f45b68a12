// A scene's physics plays the same whatever scene was played before it: the world that a scene
// load leaves empty starts over as new.
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// A deck and a heap of boxes dropped onto it, tumbling into each other.
void BuildHeap(engine::Engine& engine, int boxes, float twist) {
    Object& deck = engine.CreateObject("Deck");
    deck.transform().SetPosition({0, -0.5f, 0});
    deck.AddComponent<BoxCollider>().size = {40, 1, 40};
    for (int i = 0; i < boxes; ++i) {
        Object& o = engine.CreateObject("Box" + std::to_string(i));
        const float f = static_cast<float>(i);
        o.transform().SetPosition(
            {0.3f * std::sin(f * twist), 0.6f + 1.1f * f, 0.3f * std::cos(f)});
        o.AddComponent<Rigidbody>().mass = 1 + 0.1f * f;
        o.AddComponent<BoxCollider>().size = {1, 1, 1};
    }
}

// Where the heap's boxes lie after `frames` physics steps, as played after `before` (none: in a
// fresh engine).
std::vector<float> HeapAfter(int frames, const char* before) {
    FakePrefs prefs;
    engine::Engine engine{prefs};
    engine.RegisterScene("Heap", [](engine::Engine& e) { BuildHeap(e, 12, 1.3f); });
    engine.RegisterScene("Other", [](engine::Engine& e) { BuildHeap(e, 30, 0.7f); });
    const float dt = engine.time().fixedDeltaTime;
    if (before) {
        engine.LoadScene(before);
        for (int i = 0; i < 300; ++i) engine.Tick(dt);
    }
    engine.LoadScene("Heap");
    for (int i = 0; i < frames; ++i) engine.Tick(dt);
    std::vector<float> poses;
    for (int i = 0; i < 12; ++i) {
        const Object* box = engine.Find("Box" + std::to_string(i));
        const Vector3 p = box->transform().position();
        const Quaternion q = box->transform().rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return poses;
}

TEST(PhysicsFreshWorld, ASceneAfterAnotherPlaysAsItDoesFirst) {
    const std::vector<float> first = HeapAfter(400, nullptr);
    EXPECT_EQ(HeapAfter(400, "Other"), first);
    EXPECT_EQ(HeapAfter(400, "Heap"), first);
}

}  // namespace
}  // namespace physics_test
