/*
 * Loads cars with LoadCar and checks what set-up and the first steps make of them: parts, limits,
 * gear table, torque curve, engine start and stop, and destruction. The callback given to LoadCar
 * edits the AiCar before it is set up, and settings that set-up reads must be changed before the
 * load. Changes made after the load test what is read later or rebuilt on request. Several tests
 * load more than once, and car then means the latest one. The last test works without the fixture,
 * because it needs two engines side by side.
 */
#include "VehicleFixture.h"
#include "kit/VehicleCamera.h"

namespace vehicletest {

using game::AiCar;

TEST_F(DriveTest, SetUpHoldsTheShiftThresholdAndEngineInertiaInRange) {
    struct Case {
        float threshold, inertia;
        float wantThreshold, wantInertia;
    };
    // The threshold is clamped to 0.25 through 1, so 0.1 becomes 0.25 and 1.5 becomes 1. The
    // inertia is not simply clamped: 0.4 is kept, but 0.41 already falls back to 0.15, while 0.01
    // is raised to 0.02.
    for (const Case c : {Case{0.1f, 0.5f, 0.25f, 0.15f}, Case{1.5f, 0.01f, 1, 0.02f},
                         Case{0.6f, 0.4f, 0.6f, 0.4f}, Case{0.25f, 0.41f, 0.25f, 0.15f}}) {
        LoadCar([c](AiCar& a) {
            a.gearShiftingThreshold = c.threshold;
            a.engineInertia = c.inertia;
        });
        EXPECT_FLOAT_EQ(car->gearShiftingThreshold, c.wantThreshold) << c.threshold;
        EXPECT_FLOAT_EQ(car->engineInertia, c.wantInertia) << c.inertia;
    }
}

TEST_F(DriveTest, SetUpFindsItsPartsAndCopiesTheSteeringLimit) {
    LoadCar([](AiCar& a) { a.steerAngle = 35; });
    EXPECT_EQ(car->rigid, car->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(car->rigid->maxAngularVelocity, settings().maxAngularVelocity);
    ASSERT_EQ(car->allWheelColliders.size(), 4u);
    // The order of the list matters to code that uses the index: front left comes first and rear
    // right last.
    EXPECT_EQ(car->allWheelColliders[0], car->FrontLeftWheelCollider);
    EXPECT_EQ(car->allWheelColliders[3], car->RearRightWheelCollider);
    EXPECT_EQ(car->orgSteerAngle, 35);
    ASSERT_TRUE(car->allContactParticles);
    EXPECT_EQ(car->allContactParticles->name(), "All Contact Particles");
    EXPECT_EQ(car->allContactParticles->parent(), &car->gameObject());
    EXPECT_EQ(car->allContactParticles->transform().localPosition(), engine::Vector3::zero());
    EXPECT_EQ(AiCar::Instance.get(), car);
}

TEST_F(DriveTest, SetUpHandsTheWheelsTheirModelsAndTheFirstColliderTheSubsteps) {
    engine::Object* model = nullptr;
    LoadCar([&model](AiCar& a) {
        // The model has to be created inside the callback, because the car it hangs under does not
        // exist before the load.
        model = &a.engine().CreateObject("FLModel", &a.gameObject());
        a.FrontLeftWheelTransform = model;
        // The first number is a speed in m/s, the others the substeps below and above it. The car
        // is standing still, so the count of 3 is expected.
        a.configureVehicleSubsteps = {20, 3, 2};
    });
    EXPECT_EQ(car->FrontLeftWheelCollider->wheelModel.get(), model);
    // Only the front left wheel was given a model, so another wheel must stay without one.
    EXPECT_FALSE(car->RearLeftWheelCollider->wheelModel);
    Steps(1);
    EXPECT_EQ(car->FrontLeftWheelCollider->wheelCollider().substeps(), 3);  // below 20 m/s
}

TEST_F(DriveTest, TheFixedStepComesFromTheSettingsOnlyWhenOverridden) {
    settings().fixedTimeStep = 0.01f;
    // The 0.01 is already in the settings but must be ignored, so the step remains 0.02 until the
    // override is switched on and a car is loaded again.
    LoadCar();
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.02f);
    settings().overrideFixedTimeStep = true;
    LoadCar();
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.01f);
}

// ---------------------------------------------------------------------------------------------
// Gear table

TEST_F(DriveTest, TheFirstStepBuildsTheDefaultGearTableAndLogsItOnce) {
    LoadCar();
    EXPECT_EQ(logged.Count("Gear can not be 0! Recreating gears..."), 1);
    // The table exists by now, so further steps must not find it empty again and log a second
    // time.
    Steps(5);
    EXPECT_EQ(logged.Count("Gear can not be 0! Recreating gears..."), 1);
    struct Row {
        float ratio;
        int maxSpeed, shift;
    };
    // Six gears share the top speed of 240 evenly, 40 each, and the shift comes at 0.75 of a
    // gear's top speed: the second gear ends at 80 and shifts at 60.
    const Row want[6] = {{4.35f, 40, 30},   {2.5f, 80, 60}, {1.66f, 120, 90},
                         {1.23f, 160, 120}, {1, 200, 150},  {0.85f, 240, 180}};
    ASSERT_EQ(car->gears.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(car->gears[i].maxRatio, want[i].ratio) << i;
        EXPECT_EQ(car->gears[i].maxSpeed, want[i].maxSpeed) << i;
        EXPECT_EQ(car->gears[i].targetSpeedForNextGear, want[i].shift) << i;
    }
}

TEST_F(DriveTest, GearRatiosByGearCount) {
    LoadCar();
    // Row n - 1 holds the ratios for n gears. Nine gears get a table of the right length, but with
    // every ratio at zero.
    const std::vector<std::vector<float>> ratios{
        {1},
        {2, 1},
        {2, 1.5f, 1},
        {2.86f, 1.62f, 1, 0.72f},
        {4.23f, 2.52f, 1.66f, 1.22f, 1},
        {4.35f, 2.5f, 1.66f, 1.23f, 1, 0.85f},
        {4.5f, 2.5f, 1.66f, 1.23f, 1, 0.9f, 0.8f},
        {4.6f, 2.5f, 1.86f, 1.43f, 1.23f, 1.05f, 0.9f, 0.72f},
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (std::size_t n = 1; n <= ratios.size(); ++n) {
        car->totalGears = static_cast<int>(n);
        // InitGears replaces the whole table, so the count from the previous round leaves nothing
        // behind.
        car->InitGears();
        ASSERT_EQ(car->gears.size(), n);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(car->gears[i].maxRatio, ratios[n - 1][i]) << n << " gears, gear " << i;
    }
    // Speeds truncate toward zero: 100 / 3 = 33.3 and 100 * 0.75 * 2 / 3 = 50.
    car->maxspeed = 100;
    // Two thirds of 100 is 66.7, which becomes 66 and not 67. The shift speeds are taken from the
    // unrounded value: 0.75 * 33.3 = 25, where 0.75 * 33 would truncate to 24.
    car->totalGears = 3;
    car->InitGears();
    EXPECT_EQ(car->gears[0].maxSpeed, 33);
    EXPECT_EQ(car->gears[1].maxSpeed, 66);
    EXPECT_EQ(car->gears[0].targetSpeedForNextGear, 25);
    EXPECT_EQ(car->gears[1].targetSpeedForNextGear, 50);
}

TEST_F(DriveTest, AGearTableSetInTheSceneIsKept) {
    LoadCar([](AiCar& a) {
        a.gears.resize(2);
        a.gears[0].SetGear(3, 50, 40);
        a.gears[1].SetGear(1.5f, 100, 90);
        // Six gears and a top speed of 300 would produce a different table, so finding two gears
        // with their own numbers shows that it was not rebuilt.
        a.totalGears = 6;
        a.maxspeed = 300;
    });
    Steps(3);
    ASSERT_EQ(car->gears.size(), 2u);
    EXPECT_EQ(car->gears[0].maxRatio, 3);
    EXPECT_EQ(car->gears[1].targetSpeedForNextGear, 90);
    EXPECT_EQ(logged.Count("Gear can not be 0! Recreating gears..."), 0);
}

TEST_F(DriveTest, WithNineGearsEveryRatioIsZeroAndTheCarDoesNotDrive) {
    LoadCar([](AiCar& a) { a.totalGears = 9; });
    // Full throttle for three seconds must not move the car, since a ratio of zero passes no
    // torque to the wheels. The limit of 0.5 leaves room for the body settling.
    Hold(kit::ScriptedAxis::Throttle, 1);
    Seconds(3);
    ASSERT_EQ(car->gears.size(), 9u);
    EXPECT_LT(car->speed, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Torque curve

TEST_F(DriveTest, TheGeneratedCurveRisesToThePeakAndFallsToTwoThirds) {
    LoadCar();
    const auto& keys = car->engineTorqueCurve.keys();
    // Three keys make up the curve: zero at rest, 250 at 4500, and 250 / 1.5 = 166.67 at 7000.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], (kit::Curve::Key{0, 0}));
    EXPECT_EQ(keys[1], (kit::Curve::Key{4500, 250}));
    EXPECT_EQ(keys[2].time, 7000);
    EXPECT_NEAR(keys[2].value, 166.67f, 0.01f);
}

// A scene's own curve is replaced when the curve is generated, and drives when it is not.
TEST_F(DriveTest, ASceneCurveIsKeptUnlessGenerated) {
    // Two keys, where a generated curve has three, so the length alone tells the two apart.
    const kit::Curve flat{{0, 100}, {8000, 100}};
    LoadCar([&](AiCar& a) { a.engineTorqueCurve = flat; });
    ASSERT_EQ(car->engineTorqueCurve.length(), 3);
    EXPECT_EQ(car->engineTorqueCurve.keys()[1], (kit::Curve::Key{4500, 250}));
    LoadCar([&](AiCar& a) {
        a.autoGenerateEngineRPMCurve = false;
        a.engineTorqueCurve = flat;
    });
    Steps(3);
    EXPECT_EQ(car->engineTorqueCurve.keys(), flat.keys());
    // The speed is written right before the question, as steps would move it. At 4500 the
    // generated curve would answer 250, so 100 proves that the scene's curve is in use.
    car->engineRPM = 4500;
    EXPECT_FLOAT_EQ(car->Torque(), 100);
}

// The curve is built once; a later change of the engine's numbers takes effect when the curve
// is rebuilt, and the steps in between keep the curve they had.
TEST_F(DriveTest, TheCurveFollowsItsInputsWhenRebuilt) {
    LoadCar();
    car->maxEngineTorque = 300;
    Steps(1);
    EXPECT_EQ(car->engineTorqueCurve.keys()[1].value, 250);
    car->CreateEngineCurve();
    EXPECT_EQ(car->engineTorqueCurve.keys()[1].value, 300);
    // Both the peak and the end of the curve must follow: the peak moves to 4000, and the last key
    // to 6000 with 300 / 1.5 = 200.
    car->maxEngineRPM = 6000;
    car->maxEngineTorqueAtRPM = 4000;
    car->CreateEngineCurve();
    Steps(1);
    EXPECT_EQ(car->engineTorqueCurve.keys()[1], (kit::Curve::Key{4000, 300}));
    EXPECT_EQ(car->engineTorqueCurve.keys()[2].time, 6000);
    EXPECT_NEAR(car->engineTorqueCurve.keys()[2].value, 200, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Engine start and stop

TEST_F(DriveTest, TheEngineRunsFromSetUpOnlyWhenAskedTo) {
    settings().runEngineAtAwake = false;
    LoadCar();
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 0);
    // An externally driven car runs from set-up even with runEngineAtAwake off, and it starts
    // silently: no start sound object is created.
    LoadCar([](AiCar& a) { a.externalController = true; });
    EXPECT_TRUE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 1);
    EXPECT_EQ(car->gameObject().FindChild("All Audio Sources/Engine Start AudioSource"), nullptr);
    settings().runEngineAtAwake = true;
    LoadCar();
    EXPECT_TRUE(car->engineRunning);
}

TEST_F(DriveTest, StartingPlaysTheStartSoundAndRunsTheEngineASecondLater) {
    settings().runEngineAtAwake = false;
    LoadCar([](AiCar& a) {
        // The clip lasts longer than the one-second start delay, so the sound is still playing
        // when the engine begins to run.
        a.engineStartClip =
            std::make_shared<const engine::AudioClip>(engine::AudioClip{"Start", 1.5f});
    });
    car->StartEngine();
    ASSERT_TRUE(car->engineStartSound);
    EXPECT_EQ(car->engineStartSound->gameObject().name(), "Engine Start AudioSource");
    EXPECT_TRUE(car->engineStartSound->isPlaying());
    EXPECT_EQ(car->engineStartSound->maxDistance, 10);
    Seconds(0.9f);
    EXPECT_FALSE(car->engineRunning);
    // It does not restart the delay: 0.2 seconds later, 1.1 after the first start, the engine
    // runs. The second clip begins at 0.9 and ends at 2.4, well before the last check at 3.1.
    car->StartEngine();  // a second start within the second plays its own sound
    Seconds(0.2f);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 1);
    Seconds(2);
    EXPECT_FALSE(car->engineStartSound);  // gone once its clip ended
}

TEST_F(DriveTest, StartingARunningEngine) {
    LoadCar();
    ASSERT_TRUE(car->engineRunning);
    // With the engine already running, a start must not play the sound again.
    car->StartEngine();
    EXPECT_FALSE(car->engineStartSound);
    car->StartEngine(false);  // the routine runs but changes nothing
    EXPECT_FALSE(car->engineStartSound);
    car->KillOrStartEngine();
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 0);
    // Passing true starts the engine at once, while SetEngine(true) below takes the route with the
    // sound and its delay.
    car->StartEngine(true);
    EXPECT_TRUE(car->engineRunning);
    car->SetEngine(false);
    EXPECT_FALSE(car->engineRunning);
    car->SetEngine(true);
    EXPECT_FALSE(car->engineRunning);  // with its sound, a second later
    Seconds(1.1f);
    EXPECT_TRUE(car->engineRunning);
}

TEST_F(DriveTest, AStoppedEngineSpinsDownAndDrivesNothing) {
    LoadCar();
    Hold(kit::ScriptedAxis::Throttle, 1);
    Seconds(2);
    // Makes sure the engine is above idle before it is stopped, otherwise the drop to less than
    // half would prove little.
    ASSERT_GT(car->engineRPM, 1000);
    car->KillEngine();
    const float before = car->engineRPM;
    Seconds(0.5f);
    EXPECT_LT(car->engineRPM, before * 0.5f);
    Seconds(5);
    EXPECT_LT(car->engineRPM, 5);
    // The throttle is still held, so zero torque at the wheels comes from the stopped engine and
    // not from a released pedal.
    for (const kit::WheelComponent* w : car->allWheelColliders)
        EXPECT_EQ(w->wheelCollider().motorTorque, 0);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

// The vehicle reads the selected behaviour when asked, so a change needs no notification.
TEST_F(DriveTest, ReenablingEndsAGearChangeAndTheBehaviourIsReadWhenAsked) {
    LoadCar();
    kit::VehicleRegistry& registry = kit::VehicleRegistry::Of(engine);
    car->gameObject().SetActive(false);
    // Set while the car is inactive, so only the reactivation can clear it. A flag left standing
    // would keep the throttle at zero, because Inputs closes it during a gear change.
    car->changingGear = true;
    car->gameObject().SetActive(true);
    EXPECT_FALSE(car->changingGear);
    registry.SetBehavior(1);
    EXPECT_EQ(car->CheckBehavior(), &settings().behaviorTypes[1]);
}

// Destroyed with a camera aboard: the camera stays in the scene only when someone listens for
// the loss of a controllable vehicle.
TEST_F(DriveTest, ADestroyedVehicleLeavesItsCameraBehindOnlyWhenItsLossIsListenedFor) {
    struct Case {
        bool subscribed, canControl, kept;
    };
    // The camera is kept only when both conditions hold; each of the other rows drops one of them.
    for (const Case c :
         {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        // The reference turns false once the camera is destroyed, which a plain pointer could not
        // show.
        engine::Ref<engine::Object> camera;
        LoadCar([&camera](AiCar& a) {
            camera = &a.engine().CreateObject("Camera", &a.gameObject());
            camera->AddComponent<kit::VehicleCamera>();
        });
        car->canControl = c.canControl;
        const auto id = c.subscribed ? AiCar::OnTorkPlayerDestroyed.Add([](AiCar&) {}) : 0;
        // Taken before the destruction, because the camera hangs under the car. Detaching it must
        // preserve its place in the world and not merely its local position.
        const engine::Vector3 where = camera->transform().position();
        engine.Destroy(car->gameObject());
        Steps(1);
        EXPECT_EQ(static_cast<bool>(camera), c.kept) << c.subscribed << c.canControl;
        if (c.kept) {
            EXPECT_EQ(camera->parent(), nullptr);
            EXPECT_EQ(camera->transform().position(), where);
        }
        // The event is static and outlives the car, so a listener left in place would still be
        // there for the next row and for later tests.
        AiCar::OnTorkPlayerDestroyed.Remove(id);
    }
}

// The buses of one engine share their engine clips and their body mesh; another engine's buses
// have their own.
TEST(BusAssets, BusesShareClipsAndBodyMeshWithinOneEngineOnly) {
    // Declared before the engines that use it, so it is destroyed after them.
    engine::MemoryPrefs prefs;
    engine::Engine first{prefs}, second{prefs};
    std::vector<AiCar*> buses;
    auto garage = [&buses](int count) {
        // The returned builder runs after garage has returned, so it copies count. The list is
        // held by reference, since both scenes append to the same one.
        return [&buses, count](engine::Engine& e) {
            for (int i = 0; i < count; ++i)
                buses.push_back(&game::SetUpBus(NewBusRoot(e, {10.0f * i, 0, 0})));
        };
    };
    first.RegisterScene("Level", garage(2));
    second.RegisterScene("Level", garage(1));
    // The first engine is loaded and ticked ahead of the second, which fixes the indices: buses 0
    // and 1 belong to the first, bus 2 to the second.
    first.LoadScene(0);
    second.LoadScene(0);
    first.Tick(1.0f / 60);
    second.Tick(1.0f / 60);
    ASSERT_EQ(buses.size(), 3u);
    auto body = [](const AiCar* car) {
        return car->gameObject().FindChild("Body")->GetComponent<engine::MeshFilter>()->sharedMesh;
    };
    EXPECT_EQ(buses[0]->engineClipIdle, buses[1]->engineClipIdle);
    EXPECT_EQ(body(buses[0]), body(buses[1]));
    EXPECT_NE(buses[0]->engineClipIdle, buses[2]->engineClipIdle);
    EXPECT_NE(body(buses[0]), body(buses[2]));
    // Equal names on different objects show that the second engine has its own copy of the same
    // clip and not some other clip.
    EXPECT_EQ(buses[0]->engineClipIdle->name, buses[2]->engineClipIdle->name);
}

}  // namespace vehicletest
