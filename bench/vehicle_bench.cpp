// Cost of driving, side by side: N of our buses (controller, four wheels, every aid on, default
// sub-steps) and N of Bullet's own raycast vehicles with the bus's mass, chassis and wheel
// layout, each set of them circling at full lock on the same deck, 1 to 1000 at a time. Per
// case: the step time per bus, and the heap each bus holds. Neither world may carry a contact:
// every chassis rides on its wheels, so a case where one touches the deck is refused, and so is
// one where a vehicle has left the deck by the end of its steps (a falling vehicle finds no
// ground and costs next to nothing). The program ends with the ratios the two sets come to in
// this one run.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/BusSetup.h"
#include "game/vehicle/Deck.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"

// ---- Heap in use: every allocation, ours and Bullet's, counted by its usable size ------------

namespace {

long liveBytes = 0;

void* Allocate(std::size_t size) {
    void* memory = std::malloc(size ? size : 1);
    if (memory) liveBytes += static_cast<long>(malloc_usable_size(memory));
    return memory;
}
void Release(void* memory) {
    if (memory) liveBytes -= static_cast<long>(malloc_usable_size(memory));
    std::free(memory);
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* memory = Allocate(size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    Release(memory);
}
void operator delete[](void* memory) noexcept {
    Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    Release(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    Release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    Release(memory);
}
#pragma GCC diagnostic pop

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpacing = 40;     // m between buses, clear of each other's circles
constexpr float kTopSpeed = 25;    // km/h, so that the circles stay small
constexpr int kSettleSteps = 250;  // pulled away and circling
constexpr float kDeckTop = 10;     // m
// Bullet's vehicles steer as far as the bus's full lock comes to at kTopSpeed (31 degrees), so
// that both circle in about 20 m, well inside their 40 m squares.
constexpr float kBulletLock = 0.54f;  // rad

// The grid both sets stand on, and the one deck under it.
struct Grid {
    explicit Grid(int count)
        : side(std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))))) {
        deck.width = deck.length = static_cast<float>(side + 1) * kSpacing;
        deck.top = kDeckTop;
    }
    float X(int i) const { return (static_cast<float>(i % side) - side / 2.0f) * kSpacing; }
    float Z(int i) const { return (static_cast<float>(i / side) - side / 2.0f) * kSpacing; }
    int side;
    game::DeckSpec deck;
};

// ---- Our buses -------------------------------------------------------------------------------

class BusWorld {
public:
    explicit BusWorld(int count) {
        kit::VehicleSettings::Of(engine_).controllerType = kit::ControllerType::Scripted;
        kit::InputSource& input = kit::InputSource::Of(engine_);
        input.SetScripted(kit::ScriptedAxis::Throttle, 0.6f);
        input.SetScripted(kit::ScriptedAxis::Steer, 1);
        const Grid grid(count);
        engine_.LoadScene(engine_.RegisterScene("Buses", [this, count, grid](engine::Engine& e) {
            game::BuildDeck(e, grid.deck);
            game::BusSpec design;
            design.maxspeed = kTopSpeed;
            design.steeringHelper = true;  // every aid on
            for (int i = 0; i < count; ++i) {
                engine::Object& root = e.CreateObject("Bus");
                root.transform().SetPosition({grid.X(i), grid.deck.top, grid.Z(i)});
                root.AddComponent<engine::Rigidbody>();
                engine::Object& body = e.CreateObject("Body", &root);
                body.transform().SetLocalPosition({0, 2.05f, 0});
                body.AddComponent<engine::BoxCollider>().size = {2.55f, 3.2f, 12};
                game::AiCar& car = game::SetUpBus(root, design);
                car.angularDragHelper = true;
                cars_.push_back(&car);
            }
        }));
        for (int i = 0; i < kSettleSteps; ++i) Step();
    }
    void Step() { engine_.Tick(kStep); }
    // The bus logs every collision it is told of ("Col" and the other side's name).
    bool touched() const {
        for (const engine::LogLine& line : log_.lines())
            if (line.text.starts_with("Col")) return true;
        return false;
    }

    bool onDeck() const {
        for (const game::AiCar* car : cars_)
            if (car->transform().position().y < kDeckTop - 1) return false;
        return true;
    }

private:
    std::vector<game::AiCar*> cars_;
    engine::MemoryPrefs prefs_;
    engine::Engine engine_{prefs_};
    engine::CaptureSink& log_ = engine_.log().AddSink<engine::CaptureSink>();
};

// ---- Bullet's raycast vehicles ---------------------------------------------------------------

// The deck of game::BuildDeck, as Bullet's own triangle mesh.
class BulletDeck {
public:
    explicit BulletDeck(const game::DeckSpec& design) {
        const float x = design.width / 2, z = design.length / 2, y = -design.thickness;
        const btVector3 v[] = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z},
                               {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}};
        const int triangles[][3] = {{0, 2, 1}, {0, 3, 2}, {0, 4, 7},
                                    {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
        for (const auto& t : triangles) mesh_.addTriangle(v[t[0]], v[t[1]], v[t[2]]);
        shape_ = std::make_unique<btBvhTriangleMeshShape>(&mesh_, true);
    }
    btCollisionShape& shape() { return *shape_; }

private:
    btTriangleMesh mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

class BulletBuses {
public:
    explicit BulletBuses(int count) : grid_(count), deckShape_(grid_.deck) {
        world_.setGravity({0, -9.81f, 0});
        btTransform deckPose = btTransform::getIdentity();
        deckPose.setOrigin({0, grid_.deck.top, 0});
        Body(0, &deckShape_.shape(), deckPose);
        tuning_.m_suspensionStiffness = 50;  // per kg of chassis
        tuning_.m_suspensionDamping = 8;
        tuning_.m_suspensionCompression = 6;
        tuning_.m_maxSuspensionForce = 1e6f;
        for (int i = 0; i < count; ++i) AddVehicle(grid_.X(i), grid_.Z(i));
        for (int i = 0; i < kSettleSteps; ++i) Step();
    }
    ~BulletBuses() {
        for (auto& vehicle : vehicles_) world_.removeAction(vehicle.get());
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
    }
    void Step() {
        for (std::size_t i = 0; i < vehicles_.size(); ++i) {
            btRaycastVehicle& vehicle = *vehicles_[i];
            const float speed = vehicle.getRigidBody()->getLinearVelocity().length() * 3.6f;
            for (int w = 2; w < 4; ++w) vehicle.applyEngineForce(speed < kTopSpeed ? 12000 : 0, w);
            for (int w = 0; w < 2; ++w) vehicle.setSteeringValue(kBulletLock, w);
        }
        world_.stepSimulation(kStep, 0);
    }
    bool onDeck() const {
        for (const auto& vehicle : vehicles_)
            if (vehicle->getChassisWorldTransform().getOrigin().y() < kDeckTop) return false;
        return true;
    }
    bool touched() const {
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
            if (dispatcher_.getManifoldByIndexInternal(i)->getNumContacts() > 0) return true;
        return false;
    }

private:
    void AddVehicle(float x, float z) {
        btTransform start = btTransform::getIdentity();
        start.setOrigin({x, grid_.deck.top + 2.05f, z});
        btRigidBody* chassis = Body(12000, &chassisShape_, start);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        vehicles_.push_back(std::make_unique<btRaycastVehicle>(tuning_, chassis, &raycaster_));
        btRaycastVehicle& vehicle = *vehicles_.back();
        vehicle.setCoordinateSystem(0, 1, 2);
        world_.addAction(&vehicle);
        const btVector3 down{0, -1, 0}, axle{-1, 0, 0};
        for (const auto& [wx, wz, front] : {std::tuple{-1.05f, 3.2f, true},
                                            {1.05f, 3.2f, true},
                                            {-1.05f, -2.8f, false},
                                            {1.05f, -2.8f, false}})
            vehicle.addWheel({wx, -1.05f, wz}, down, axle, 0.25f, 0.5f, tuning_, front);
    }

    btRigidBody* Body(float mass, btCollisionShape* shape, const btTransform& at) {
        btVector3 inertia{0, 0, 0};
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions_.push_back(std::make_unique<btDefaultMotionState>(at));
        bodies_.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motions_.back().get(), shape, inertia)));
        world_.addRigidBody(bodies_.back().get());
        return bodies_.back().get();
    }

    Grid grid_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    BulletDeck deckShape_;
    btBoxShape chassisShape_{{1.275f, 1.6f, 6}};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    btRaycastVehicle::btVehicleTuning tuning_;
    btDefaultVehicleRaycaster raycaster_{&world_};
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
};

// ---- Cases -----------------------------------------------------------------------------------

// The heap a world holds with its deck alone. An empty world is measured after a world of one
// bus has made what stays made once (settings, the shared body mesh and clips, kept names).
template <class World>
long BareBytes() {
    static const long bytes = [] {
        { World warm(1); }
        const long before = liveBytes;
        World empty(0);
        return liveBytes - before;
    }();
    return bytes;
}

// The library runs each case more than once; the first world of a size is the one measured,
// as later ones reuse what its teardown gave back to the engine's shared tables (the places in
// the table of lives), and so would not show their share.
template <class World>
void Steps(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const long bare = BareBytes<World>();
    const long before = liveBytes;
    World world(count);
    static std::map<int, double> firstBytes;
    const double bytes =
        firstBytes.try_emplace(count, static_cast<double>(liveBytes - before - bare) / count)
            .first->second;
    if (world.touched()) state.SkipWithError("a chassis touched the deck");
    for (auto _ : state) world.Step();
    if (!world.onDeck()) state.SkipWithError("a vehicle left the deck");
    state.counters["per_bus"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_bus"] = bytes;
}

void BM_OurBuses(benchmark::State& state) {
    Steps<BusWorld>(state);
}
BENCHMARK(BM_OurBuses)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BulletRaycastVehicles(benchmark::State& state) {
    Steps<BulletBuses>(state);
}
BENCHMARK(BM_BulletRaycastVehicles)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// ---- The ratios of this run ------------------------------------------------------------------

// Shows every case as the console does and keeps each one's counters for the closing lines:
// with --benchmark_repetitions, the least of the repetitions, which other work on a shared
// machine disturbs the least.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                for (const auto& [name, counter] : run.counters) {
                    const std::string key = run.run_name.str() + " " + name;
                    const auto [kept, fresh] = values_.try_emplace(key, counter.value);
                    if (!fresh) kept->second = std::min(kept->second, counter.value);
                }
    }
    // NaN when the case did not run (filtered out or refused).
    double Value(const std::string& key) const {
        const auto found = values_.find(key);
        return found == values_.end() ? std::nan("") : found->second;
    }

private:
    std::map<std::string, double> values_;
};

void PrintRatios(const Reporter& r) {
    const double ours1 = r.Value("BM_OurBuses/1 per_bus");
    const double ours1000 = r.Value("BM_OurBuses/1000 per_bus");
    const double bullet1 = r.Value("BM_BulletRaycastVehicles/1 per_bus");
    const double bullet1000 = r.Value("BM_BulletRaycastVehicles/1000 per_bus");
    std::printf("\nratios of this run:\n");
    std::printf(
        "  our bus step / Bullet's raycast vehicle step, 1 bus:  %.2f (goal: at most 1.0, "
        "stretch 0.8)\n",
        ours1 / bullet1);
    std::printf(
        "  the same at 1000 buses:                                %.2f (goal: at most 1.0, "
        "stretch 0.8)\n",
        ours1000 / bullet1000);
    std::printf(
        "  per bus at 1000 buses / per bus at 1: ours %.2f (goal: at most 1.3), Bullet's %.2f\n",
        ours1000 / ours1, bullet1000 / bullet1);
    std::printf("  heap per bus: ours %.1f KB (goal: at most 16 KB undented), Bullet's %.1f KB\n",
                r.Value("BM_OurBuses/1000 bytes_per_bus") / 1024,
                r.Value("BM_BulletRaycastVehicles/1000 bytes_per_bus") / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    // Bullet's own allocations are counted with ours.
    btAlignedAllocSetCustom(Allocate, Release);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatios(reporter);
    return 0;
}
