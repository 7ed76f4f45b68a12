// Cost of driving: one physics step of our bus (controller, four wheels, every aid on, default
// sub-steps) against one of Bullet's own raycast vehicle, and the cost per bus with many buses
// driving in one world.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <cmath>
#include <memory>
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

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpacing = 40;  // m between buses, clear of each other's circles

// Buses in a grid on one wide deck, all circling at a capped speed so that they stay on it.
class BusWorld {
public:
    explicit BusWorld(int count) {
        // The settings and the input source are single instances shared by the whole process, so
        // anything an earlier benchmark left in them is cleared before the scripted drive is set
        // up.
        kit::VehicleSettings::Reset();
        kit::VehicleSettings::Instance().controllerType = kit::ControllerType::Scripted;
        kit::InputSource& input = kit::InputSource::Instance();
        input.Reset();
        input.SetScripted(kit::ScriptedAxis::Throttle, 0.6f);
        input.SetScripted(kit::ScriptedAxis::Steer, 0.5f);
        // Side of the smallest square grid that holds them all: 10 buses need 4 by 4, which makes
        // the deck below (4 + 1) * 40 = 200 m wide.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        engine_.LoadScene(engine_.RegisterScene("Buses", [count, side](engine::Engine& e) {
            game::DeckSpec deck;
            deck.width = deck.length = static_cast<float>(side + 1) * kSpacing;
            game::BuildDeck(e, deck);
            game::BusSpec design;
            design.maxspeed = 25;
            design.steeringHelper = true;  // every aid on
            for (int i = 0; i < count; ++i) {
                // Column and row are shifted by half the side to spread the grid around the
                // origin. With side 4, bus 5 is column 1, row 1, and stands at x -40, z -40.
                const float x = (static_cast<float>(i % side) - side / 2.0f) * kSpacing;
                const float z = (static_cast<float>(i / side) - side / 2.0f) * kSpacing;
                engine::Object& root = e.CreateObject("Bus");
                root.transform().SetPosition({x, deck.top, z});
                root.AddComponent<engine::Rigidbody>();
                engine::Object& body = e.CreateObject("Body", &root);
                // The box is 3.2 m high, so its underside is 0.45 m above the root, which stands
                // on the deck: room for the wheels.
                body.transform().SetLocalPosition({0, 2.05f, 0});
                body.AddComponent<engine::BoxCollider>().size = {2.55f, 3.2f, 12};
                game::AiCar& car = game::SetUpBus(root, design);
                car.angularDragHelper = true;
            }
        }));
        // 250 steps of 0.02 s are 5 s of driving, run before any timing starts.
        for (int i = 0; i < 250; ++i) Step();  // pulled away and circling
    }
    // The input source outlives this world; without the reset the scripted throttle and steering
    // would carry over to whatever runs next.
    ~BusWorld() { kit::InputSource::Instance().Reset(); }
    void Step() { engine_.Tick(kStep); }

private:
    // Must stay above engine_, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    engine::MemoryPrefs prefs_;
    engine::Engine engine_{prefs_};
};

void BM_OurBusStep(benchmark::State& state) {
    BusWorld world(1);
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_OurBusStep);

void BM_OurBusesStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BusWorld world(count);
    for (auto _ : state) world.Step();
    // The rate is buses times iterations per second, and inverting it gives the time for one bus
    // and one step. If 100 buses take 2 ms a step, it shows 20 microseconds.
    state.counters["per_bus"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OurBusesStep)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Bullet's raycast vehicle with the bus's mass, size and wheel layout, on a ground plane.
class BulletBus {
public:
    BulletBus() {
        world_.setGravity({0, -9.81f, 0});
        ground_ = Body(0, &plane_, btTransform::getIdentity());
        btTransform start = btTransform::getIdentity();
        // The same height and box as the body in BusWorld; Bullet takes half extents, so box_ is
        // 1.275 by 1.6 by 6.
        start.setOrigin({0, 2.05f, 0});
        chassis_ = Body(12000, &box_, start);
        // Bullet would otherwise be free to put a slow chassis to sleep, and the step would then
        // measure an idle world.
        chassis_->setActivationState(DISABLE_DEACTIVATION);
        tuning_.m_suspensionStiffness = 50;  // per kg of chassis
        tuning_.m_suspensionDamping = 8;
        tuning_.m_suspensionCompression = 6;
        tuning_.m_maxSuspensionForce = 1e6f;
        vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, chassis_.get(), &raycaster_);
        vehicle_->setCoordinateSystem(0, 1, 2);
        world_.addAction(vehicle_.get());
        const btVector3 down{0, -1, 0}, axle{-1, 0, 0};
        // The front pair comes first because Step addresses wheels by index: 0 and 1 steer, 2 and
        // 3 drive. The mounts start 2.05 - 1.05 = 1 m up, and a wheel reaches 0.25 + 0.5 = 0.75 m,
        // so the bus drops a little before the suspension takes it.
        for (const auto& [x, z, front] : {std::tuple{-1.05f, 3.2f, true},
                                          {1.05f, 3.2f, true},
                                          {-1.05f, -2.8f, false},
                                          {1.05f, -2.8f, false}})
            vehicle_->addWheel({x, -1.05f, z}, down, axle, 0.25f, 0.5f, tuning_, front);
        for (int i = 0; i < 250; ++i) Step();
    }
    // The world holds plain pointers to the vehicle and the bodies, and those members are
    // destroyed before it, so they have to be taken out first.
    ~BulletBus() {
        world_.removeAction(vehicle_.get());
        world_.removeRigidBody(chassis_.get());
        world_.removeRigidBody(ground_.get());
    }
    void Step() {
        const float speed = static_cast<float>(chassis_->getLinearVelocity().length()) * 3.6f;
        // Speed is in km/h, with the same cap of 25 as BusWorld. Below it the two rear wheels push
        // with 24000 N together, 2 m/s² for 12000 kg; above it they roll free.
        for (int w = 2; w < 4; ++w) vehicle_->applyEngineForce(speed < 25 ? 12000 : 0, w);
        for (int w = 0; w < 2; ++w) vehicle_->setSteeringValue(0.35f, w);
        // With 0 as the sub-step limit Bullet advances by exactly kStep in one step, instead of
        // saving up time for its own fixed step.
        world_.stepSimulation(kStep, 0);
    }

private:
    std::unique_ptr<btRigidBody> Body(float mass, btCollisionShape* shape, const btTransform& at) {
        btVector3 inertia{0, 0, 0};
        // Mass 0 makes a static body in Bullet, which keeps zero inertia.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions_.push_back(std::make_unique<btDefaultMotionState>(at));
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motions_.back().get(), shape, inertia));
        world_.addRigidBody(body.get());
        return body;
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btStaticPlaneShape plane_{{0, 1, 0}, 0};
    btBoxShape box_{{1.275f, 1.6f, 6}};
    // Bodies point at their motion states, so this is declared before them to be destroyed after
    // them. Holding each state by pointer keeps its address when the vector grows.
    std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
    std::unique_ptr<btRigidBody> ground_, chassis_;
    btRaycastVehicle::btVehicleTuning tuning_;
    btDefaultVehicleRaycaster raycaster_{&world_};
    std::unique_ptr<btRaycastVehicle> vehicle_;
};

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
    BulletBus bus;
    for (auto _ : state) bus.Step();
}
BENCHMARK(BM_BulletRaycastVehicleStep);

}  // namespace

BENCHMARK_MAIN();
