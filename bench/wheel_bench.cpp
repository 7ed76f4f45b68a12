// One physics step of a 10 t box bus on a flat deck: on four of our wheels, and on Bullet's
// btRaycastVehicle for comparison; each against the bare chassis floating in the same world,
// so the difference is what the wheels cost. The buses drive in circles on a tyre-limited
// torque to stay on the deck and out of the low-speed hold.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/wheel/WheelCollider.h"

namespace {

using engine::Vector3;

constexpr float kDt = 0.02f;
// Used for both chassis, so that their timings compare like with like.
constexpr float kMass = 10000;
// 5 s of driving at kDt, run by both constructors before timing.
constexpr int kWarmSteps = 250;

// --- Our engine -------------------------------------------------------------------------------

class EngineScene {
public:
    // wheels: false for the bare chassis, held up by switching its gravity off.
    EngineScene(bool wheels, int substeps, engine::WheelCast cast) {
        engine::Object& deck = engine_.CreateObject("Deck");
        deck.transform().SetPosition({0, -0.5f, 0});
        deck.AddComponent<engine::BoxCollider>().size = {400, 1, 400};
        engine::Object& bus = engine_.CreateObject("Bus");
        // The chassis is 1 m high, so its underside starts 0.55 m above the deck top at y = 0. The
        // bare one, without gravity, hangs there and never adds contact work.
        bus.transform().SetPosition({0, 1.05f, 0});
        body_ = &bus.AddComponent<engine::Rigidbody>();
        body_->mass = kMass;
        body_->drag = 0.3f;
        body_->useGravity = wheels;
        bus.AddComponent<engine::BoxCollider>().size = {2.5f, 1, 10};
        // The wheels have to exist before the tick below, which brings the components into the
        // world.
        if (wheels) AddWheels(bus, substeps, cast);
        engine_.Tick(kDt);  // lifecycle: the components join the world
        for (int i = 0; i < kWarmSteps; ++i) Step();
    }
    // Physics only, without the rest of a Tick, to match what stepSimulation does on the Bullet
    // side.
    void Step() { engine_.physics().Step(kDt); }
    float speed() const { return body_->velocity().magnitude(); }

private:
    void AddWheels(engine::Object& bus, int substeps, engine::WheelCast cast) {
        for (int i = 0; i < 4; ++i) {
            engine::Object& w = engine_.CreateObject("Wheel", &bus);
            // Odd indices sit at x = 1, even ones at x = -1. Indices 0 and 1 are the front pair,
            // the only ones steered below. AddVehicle uses the same layout.
            w.transform().SetLocalPosition({i % 2 ? 1.0f : -1.0f, -0.4f, i < 2 ? 3.5f : -3.5f});
            auto& wheel = w.AddComponent<engine::WheelCollider>();
            wheel.radius = 0.5f;
            wheel.mass = 100;
            wheel.suspensionDistance = 0.3f;
            wheel.spring = 200000;
            wheel.damper = 18000;
            wheel.castShape = cast;
            // 1500 N m on a 0.5 m radius is 3000 N at the tyre, the engine force AddVehicle gives
            // each wheel.
            wheel.motorTorque = 1500;
            // 15 degrees is about 0.26 rad, the steering value on the Bullet side.
            wheel.steerAngle = i < 2 ? 15.0f : 0.0f;
            // The same count goes in for both sides of the speed threshold, so the benchmark's
            // argument alone decides the sub-steps, whatever the speed.
            wheel.ConfigureVehicleSubsteps(5, substeps, substeps);
        }
    }

    engine::MemoryPrefs prefs_;
    engine::Engine engine_{prefs_};
    engine::Rigidbody* body_ = nullptr;
};

void BM_EngineChassisOnly(benchmark::State& state) {
    // Without wheels the sub-step count and the cast shape are not used.
    EngineScene scene(false, 1, engine::WheelCast::Ray);
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_EngineChassisOnly);

void BM_EngineFourWheels(benchmark::State& state) {
    // The second argument picks the cast, 1 for sphere and 0 for ray; the first is the sub-step
    // count.
    const auto cast = state.range(1) ? engine::WheelCast::Sphere : engine::WheelCast::Ray;
    EngineScene scene(true, static_cast<int>(state.range(0)), cast);
    for (auto _ : state) scene.Step();
    state.counters["speed"] = scene.speed();  // m/s: still driving, not tipped over
}
BENCHMARK(BM_EngineFourWheels)
    ->ArgNames({"substeps", "sphere"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({8, 0})
    ->Args({2, 1})
    ->Args({8, 1});

// --- Bullet alone -----------------------------------------------------------------------------

class BulletScene {
public:
    // Bullet's boxes take half extents: these are the 400 by 1 by 400 deck and the 2.5 by 1 by 10
    // chassis of EngineScene.
    explicit BulletScene(bool vehicle)
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          deckShape_(btVector3(200, 0.5f, 200)),
          chassisShape_(btVector3(1.25f, 0.5f, 5)) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        deck_ = MakeBody(0, deckShape_, btVector3(0, -0.5f, 0));
        chassis_ = MakeBody(kMass, chassisShape_, btVector3(0, 1.05f, 0));
        // Keeps Bullet from putting the chassis to sleep, which would leave the bare scene with
        // next to nothing to time.
        chassis_->setActivationState(DISABLE_DEACTIVATION);
        chassis_->setDamping(0.26f, 0.05f);  // (1 - d)^t: the drag of our bus, 0.3 / s
        // Adding a body to the world gives it the world's gravity, so the bare chassis can have
        // its own set to zero only after MakeBody.
        if (vehicle)
            AddVehicle();
        else
            chassis_->setGravity(btVector3(0, 0, 0));
        for (int i = 0; i < kWarmSteps; ++i) Step();
    }
    // The world refers to the vehicle and the bodies by plain pointer and is destroyed after them,
    // so they are removed here first. The bare scene has no vehicle to remove.
    ~BulletScene() {
        if (vehicle_) world_.removeAction(vehicle_.get());
        world_.removeRigidBody(chassis_.get());
        world_.removeRigidBody(deck_.get());
    }
    // A sub-step limit of 0 makes Bullet take one step of exactly kDt.
    void Step() { world_.stepSimulation(kDt, 0); }
    float speed() const { return chassis_->getLinearVelocity().length(); }

private:
    std::unique_ptr<btRigidBody> MakeBody(float mass, btCollisionShape& shape, btVector3 at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        // There is no motion state to supply the pose, so it goes into the construction info
        // before the body is made. Mass 0 gives a static body, with inertia left at zero.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto body = std::make_unique<btRigidBody>(info);
        world_.addRigidBody(body.get());
        return body;
    }

    // Tuned like our wheels: per-kilogram stiffness and damping of a quarter of the bus.
    void AddVehicle() {
        // The vehicle keeps using the raycaster, so it is a member declared before vehicle_ and
        // outlives it.
        raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(&world_);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 200000 / (kMass / 4);
        tuning.m_suspensionDamping = 18000 / (kMass / 4);
        tuning.m_suspensionCompression = 18000 / (kMass / 4);
        // In centimetres: the 0.3 m of suspension travel our wheels have.
        tuning.m_maxSuspensionTravelCm = 30;
        // Bullet limits a wheel's tyre force to this factor times its suspension load, so 1 lets
        // it pull no more than the load it carries.
        tuning.m_frictionSlip = 1;
        tuning.m_maxSuspensionForce = 1e6f;
        vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis_.get(), raycaster_.get());
        vehicle_->setCoordinateSystem(0, 1, 2);
        world_.addAction(vehicle_.get());
        for (int i = 0; i < 4; ++i) {
            const btVector3 at(i % 2 ? 1.0f : -1.0f, -0.4f, i < 2 ? 3.5f : -3.5f);
            // The mounts start 1.05 - 0.4 = 0.65 m above the deck, and rest length plus radius
            // reaches 0.8 m, so the wheels touch from the first step.
            vehicle_->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.5f, tuning,
                               i < 2);
            // Force and steering are set by wheel index, so the wheel must have been added first.
            // Both stay in place for later steps, which is why Step never sets them.
            vehicle_->applyEngineForce(3000, i);
            if (i < 2) vehicle_->setSteeringValue(0.26f, i);
        }
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    // Bodies keep plain pointers to their shapes, so the shapes are declared first and destroyed
    // last.
    btBoxShape deckShape_, chassisShape_;
    std::unique_ptr<btRigidBody> deck_, chassis_;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
};

void BM_BulletChassisOnly(benchmark::State& state) {
    BulletScene scene(false);
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_BulletChassisOnly);

void BM_BulletRaycastVehicle(benchmark::State& state) {
    BulletScene scene(true);
    for (auto _ : state) scene.Step();
    // In m/s, as for our wheels, to show that both buses were moving at a comparable pace.
    state.counters["speed"] = scene.speed();
}
BENCHMARK(BM_BulletRaycastVehicle);

}  // namespace

BENCHMARK_MAIN();
