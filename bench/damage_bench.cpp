// Cost of damage: one damaging impact's dent of a bus body mesh (about 2000 vertices) with four
// contact points, and one frame of repair of that mesh.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/BusSetup.h"

namespace {

// One bus, awake, with its body mesh collected and the mesh already its own copy.
class DamagedBus {
public:
    DamagedBus() {
        engine_.LoadScene(engine_.RegisterScene("Bus", [this](engine::Engine& e) {
            engine::Object& root = e.CreateObject("Bus");
            root.AddComponent<engine::Rigidbody>().useGravity = false;
            engine::Object& body = e.CreateObject("Body", &root);
            auto& box = body.AddComponent<engine::BoxCollider>();
            box.center = {0, 1.6f, 0};
            box.size = {2.55f, 3.2f, 12};
            car_ = &game::SetUpBus(root);
        }));
        engine_.Tick(0.02f);
        filter_ = car_->deformableMeshFilters.at(0).get();
        // Four points across the front face, where a wall would touch it.
        hit_.gameObject = &car_->gameObject();
        hit_.relativeVelocity = {0, 0, -15};
        hit_.contactCount = 4;
        const float xs[4] = {-1.0f, -0.35f, 0.35f, 1.0f};
        for (int i = 0; i < 4; ++i) {
            hit_.contacts[static_cast<std::size_t>(i)].point =
                filter_->transform().TransformPoint({xs[i], 0, 6});
            hit_.contacts[static_cast<std::size_t>(i)].normal = {0, 0, -1};
        }
        car_->localVector = {0, 0, -0.3f};
        Dent();
    }

    int vertexCount() const { return filter_->sharedMesh->vertexCount(); }
    void Dent() {
        car_->DeformMesh(*filter_->mesh(), (*car_->originalMeshData)[0].meshVerts, hit_, 1,
                         filter_->transform(), car_->rot);
    }
    void RepairFrame() {
        car_->repaired = false;
        car_->repairNow = true;
        car_->Repair();
    }

private:
    engine::MemoryPrefs prefs_;
    engine::Engine engine_{prefs_};
    game::AiCar* car_ = nullptr;
    engine::MeshFilter* filter_ = nullptr;
    engine::Collision hit_;
};

void BM_DentBodyMeshFourContacts(benchmark::State& state) {
    DamagedBus bus;
    for (auto _ : state) bus.Dent();
    state.counters["vertices"] = bus.vertexCount();
}
BENCHMARK(BM_DentBodyMeshFourContacts);

void BM_RepairFrame(benchmark::State& state) {
    DamagedBus bus;
    for (auto _ : state) bus.RepairFrame();
    state.counters["vertices"] = bus.vertexCount();
}
BENCHMARK(BM_RepairFrame);

}  // namespace

BENCHMARK_MAIN();
