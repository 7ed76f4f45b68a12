/*
 * Checks the settings, input source and vehicle registry that hang off an engine. The services are
 * fetched through Of(engine), which creates them on first use and afterwards hands back the same
 * object, so a change made through one reference shows through another. The first tests build
 * engines of their own to compare lifetimes and separation; the others use the fixture's engine.
 * The registry tests follow a behaviour change from SetBehavior into the settings and out to the
 * subscribers.
 */
#include "KitFixture.h"
#include "engine/Input.h"
#include "engine/Object.h"

namespace {

using kittest::KitTest;

// Each engine has its own settings, input source and player vehicle: what one changes the other
// never sees, and references to an engine's settings read null once it is gone.
TEST(KitServices, TwoEnginesKeepTheirOwnSettingsInputAndPlayer) {
    engine::MemoryPrefs prefs;
    engine::Engine first(prefs);
    // A Ref rather than a plain pointer, since it can tell later whether the settings still exist.
    engine::Ref<kit::VehicleSettings> firstSettings = &kit::VehicleSettings::Of(first);
    engine::Component* player = nullptr;
    {
        // Both engines share one prefs object, so what keeps them apart cannot be separate
        // storage. The inner scope ends the second engine while the first lives on.
        engine::Engine second(prefs);
        EXPECT_NE(&kit::VehicleSettings::Of(first), &kit::VehicleSettings::Of(second));
        EXPECT_EQ(&kit::VehicleSettings::Of(first), firstSettings.get());  // made once

        kit::VehicleSettings::Of(first).useAutomaticGear = false;
        kit::VehicleSettings::Of(first).controllerType = kit::ControllerType::Scripted;
        kit::VehicleSettings::Of(second).controllerType = kit::ControllerType::Mobile;
        // The flag was switched off on the first engine only; the second still has its default.
        EXPECT_TRUE(kit::VehicleSettings::Of(second).useAutomaticGear);

        // Each source reads its own engine's controller type and holds its own values.
        engine::Input input;
        kit::InputSource::Of(first).SetScripted(kit::ScriptedAxis::Throttle, 1);
        kit::InputSource::Of(second).mobile.brake = 0.5f;
        EXPECT_EQ(kit::InputSource::Of(first).GetInputs(input, 1, 1).throttle, 1);
        EXPECT_EQ(kit::InputSource::Of(first).inputs().brake, 0);
        // The second engine is set to Mobile, so the first one's scripted throttle of 1 must not
        // appear. This call also copies mobile.brake into the record read on the next line.
        EXPECT_EQ(kit::InputSource::Of(second).GetInputs(input, 1, 1).throttle, 0);
        EXPECT_EQ(kit::InputSource::Of(second).inputs().brake, 0.5f);

        player = &first.CreateObject("Bus").AddComponent<engine::Component>();
        kit::VehicleRegistry::Of(first).SetActivePlayerVehicle(player);
        EXPECT_EQ(kit::VehicleRegistry::Of(second).activePlayerVehicle(), nullptr);
        kit::VehicleRegistry::Of(second).SetBehavior(1);
        EXPECT_EQ(kit::VehicleSettings::Of(second).selectedBehaviorIndex, 1);
        // -1 is the starting value and means that no preset is chosen.
        EXPECT_EQ(kit::VehicleSettings::Of(first).selectedBehaviorIndex, -1);
    }
    // The second engine's end leaves the first one's services as they were.
    EXPECT_EQ(kit::VehicleRegistry::Of(first).activePlayerVehicle(), player);
    EXPECT_EQ(kit::InputSource::Of(first).scripted(kit::ScriptedAxis::Throttle), 1);
    ASSERT_TRUE(firstSettings);
    EXPECT_FALSE(firstSettings->useAutomaticGear);

    // Declared outside the block so that it outlives the engine whose settings it refers to.
    engine::Ref<kit::VehicleSettings> gone;
    {
        engine::Engine third(prefs);
        gone = &kit::VehicleSettings::Of(third);
        ASSERT_TRUE(gone);
    }
    EXPECT_FALSE(gone);
}

// Settings read through a const engine are the same ones, made on first use all the same.
TEST(KitServices, AConstEngineReadsTheSameSettings) {
    engine::MemoryPrefs prefs;
    engine::Engine engine(prefs);
    const engine::Engine& reader = engine;
    // This is the first request for this engine's settings, so they are created through the const
    // overload; the writable one below must then find the same object.
    const kit::VehicleSettings& read = kit::VehicleSettings::Of(reader);
    EXPECT_TRUE(read.useAutomaticGear);
    kit::VehicleSettings::Of(engine).useAutomaticGear = false;
    EXPECT_EQ(&read, &kit::VehicleSettings::Of(engine));
    EXPECT_FALSE(read.useAutomaticGear);
}

TEST_F(KitTest, GroundSurfacesAreFoundByNameAndUnknownNamesAreTheFirst) {
    // An unknown name falls back to index 0 instead of reporting an error, so a misspelt surface
    // behaves like asphalt.
    const kit::VehicleSettings& s = settings();
    ASSERT_GE(s.groundMaterials.size(), 2u);
    EXPECT_EQ(s.GroundIndex("Asphalt"), 0);
    EXPECT_EQ(s.groundMaterials[static_cast<std::size_t>(s.GroundIndex("Ice"))].name, "Ice");
    EXPECT_EQ(s.GroundIndex("Lava"), 0);
    EXPECT_EQ(s.GroundIndex(""), 0);
}

TEST_F(KitTest, SelectedBehaviorIsNoneOutsideThePresetList) {
    kit::VehicleSettings& s = settings();
    EXPECT_EQ(s.SelectedBehavior(), nullptr);
    s.selectedBehaviorIndex = 1;
    ASSERT_NE(s.SelectedBehavior(), nullptr);
    EXPECT_EQ(s.SelectedBehavior()->behaviorName, "Arcade");
    EXPECT_TRUE(s.SelectedBehavior()->applyRelativeTorque);
    // The size is one past the last valid index, the nearest value that must still give no preset.
    s.selectedBehaviorIndex = static_cast<int>(s.behaviorTypes.size());
    EXPECT_EQ(s.SelectedBehavior(), nullptr);
}

// A binding's name is the pad's prefix followed by the name of its field, so a renamed field or a
// wrong prefix shows up here.
TEST_F(KitTest, GamepadBindingsCarryTheirPrefix) {
    const kit::VehicleSettings& s = settings();
    EXPECT_EQ(s.Xbox360OneInput.lowBeamHeadlightsKB, "Xbox_lowBeamHeadlightsKB");
    EXPECT_EQ(s.PS4Input.indicatorKB, "PS4_indicatorKB");
    EXPECT_EQ(s.PS4Input.hazardIndicatorKB, "PS4_hazardIndicatorKB");
    EXPECT_EQ(s.Xbox360OneInput.shiftGearDown, "Xbox_shiftGearDown");
}

TEST_F(KitTest, BehaviorChangeReachesSubscribersInOrderAndSelectsThePreset) {
    kit::VehicleRegistry& registry = this->registry();
    std::vector<int> calls;
    // Subscribing returns an id, the only handle by which this callback can be removed later.
    const int first = registry.SubscribeBehaviorChanged([&] { calls.push_back(1); });
    registry.SubscribeBehaviorChanged([&] { calls.push_back(2); });
    // One call does both jobs: it stores the index in the settings and then notifies the
    // subscribers.
    registry.SetBehavior(1);
    EXPECT_EQ(settings().selectedBehaviorIndex, 1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    registry.UnsubscribeBehaviorChanged(first);
    // Notifies without choosing a preset; only the remaining subscriber adds its 2.
    registry.NotifyBehaviorChanged();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(registry.behaviorSubscriberCount(), 1);
}

TEST_F(KitTest, SubscribersMayLeaveOrJoinDuringANotification) {
    kit::VehicleRegistry& registry = this->registry();
    std::vector<int> calls;
    // Captured by reference, as the id is not known until the second subscription below, yet the
    // first callback needs it when it runs.
    int second = 0;
    registry.SubscribeBehaviorChanged([&] {
        calls.push_back(1);
        registry.UnsubscribeBehaviorChanged(second);  // not called after this
        // A callback that joins during a round waits for the next one. Each round adds another, so
        // the second round calls 1 and the one 3 from the first round, but not the 3 it has just
        // added.
        registry.SubscribeBehaviorChanged([&] { calls.push_back(3); });
    });
    second = registry.SubscribeBehaviorChanged([&] { calls.push_back(2); });
    registry.NotifyBehaviorChanged();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    // The first callback now removes an id that is already gone, which must do no harm.
    registry.NotifyBehaviorChanged();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(KitTest, ThePlayerVehicleReadsNullOnceDestroyed) {
    engine::Component* vehicle = nullptr;
    Load([&](engine::Engine& e) {
        vehicle = &e.CreateObject("Player").AddComponent<engine::Component>();
    });
    registry().SetActivePlayerVehicle(vehicle);
    EXPECT_EQ(registry().activePlayerVehicle(), vehicle);
    engine.Destroy(vehicle->gameObject());
    // The check comes after a tick, by which time the destruction has gone through. The local
    // pointer is stale from then on, so only the registry is asked.
    Steps(1);
    EXPECT_EQ(registry().activePlayerVehicle(), nullptr);
}

}  // namespace
