/*
 * Checks the two kit objects that all code shares through Instance(): the settings and the vehicle
 * registry. The tests change them in place and so depend on the fixture resetting them first. The
 * settings tests look up surfaces, presets and bindings in the default data. The registry tests
 * cover behavior subscriptions, including changes to the list during a notification, and what is
 * left of a destroyed player vehicle.
 */
#include "KitFixture.h"
#include "engine/Object.h"

namespace {

using kittest::KitTest;

TEST_F(KitTest, ResetReplacesTheSettingsAndOldReferencesReadNull) {
    kit::VehicleSettings& first = kit::VehicleSettings::Instance();
    // The Ref can still be tested after Reset, when it turns false. The plain reference must not
    // be touched from then on.
    engine::Ref<kit::VehicleSettings> cached = &first;
    first.useAutomaticGear = false;
    ASSERT_TRUE(cached);
    kit::VehicleSettings::Reset();
    EXPECT_FALSE(cached);
    EXPECT_TRUE(kit::VehicleSettings::Instance().useAutomaticGear);
}

TEST_F(KitTest, GroundSurfacesAreFoundByNameAndUnknownNamesAreTheFirst) {
    const kit::VehicleSettings& s = kit::VehicleSettings::Instance();
    // Ice can only be told from the fallback index 0 if there is a second surface.
    ASSERT_GE(s.groundMaterials.size(), 2u);
    EXPECT_EQ(s.GroundIndex("Asphalt"), 0);
    EXPECT_EQ(s.groundMaterials[static_cast<std::size_t>(s.GroundIndex("Ice"))].name, "Ice");
    // Index 0 is also the true answer for Asphalt, so a caller cannot tell an unknown name from a
    // match on the first entry.
    EXPECT_EQ(s.GroundIndex("Lava"), 0);
    EXPECT_EQ(s.GroundIndex(""), 0);
}

TEST_F(KitTest, SelectedBehaviorIsNoneOutsideThePresetList) {
    kit::VehicleSettings& s = kit::VehicleSettings::Instance();
    // With fresh settings no preset is selected, so callers must handle null.
    EXPECT_EQ(s.SelectedBehavior(), nullptr);
    s.selectedBehaviorIndex = 1;
    ASSERT_NE(s.SelectedBehavior(), nullptr);
    EXPECT_EQ(s.SelectedBehavior()->behaviorName, "Arcade");
    EXPECT_TRUE(s.SelectedBehavior()->applyRelativeTorque);
    // size() is the first index past the end, the nearest invalid value above the list.
    s.selectedBehaviorIndex = static_cast<int>(s.behaviorTypes.size());
    EXPECT_EQ(s.SelectedBehavior(), nullptr);
}

TEST_F(KitTest, GamepadBindingsCarryTheirPrefix) {
    const kit::VehicleSettings& s = kit::VehicleSettings::Instance();
    EXPECT_EQ(s.Xbox360OneInput.lowBeamHeadlightsKB, "Xbox_lowBeamHeadlightsKB");
    EXPECT_EQ(s.PS4Input.indicatorKB, "PS4_indicatorKB");
    EXPECT_EQ(s.PS4Input.hazardIndicatorKB, "PS4_hazardIndicatorKB");
    EXPECT_EQ(s.Xbox360OneInput.shiftGearDown, "Xbox_shiftGearDown");
}

TEST_F(KitTest, BehaviorChangeReachesSubscribersInOrderAndSelectsThePreset) {
    kit::VehicleRegistry& registry = kit::VehicleRegistry::Instance();
    std::vector<int> calls;
    const int first = registry.SubscribeBehaviorChanged([&] { calls.push_back(1); });
    registry.SubscribeBehaviorChanged([&] { calls.push_back(2); });
    // SetBehavior both stores the index and notifies, which is why the callbacks run without a
    // separate call.
    registry.SetBehavior(1);
    EXPECT_EQ(kit::VehicleSettings::Instance().selectedBehaviorIndex, 1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    registry.UnsubscribeBehaviorChanged(first);
    registry.NotifyBehaviorChanged();
    // Only the second callback is left, so the notification appends one 2 to the earlier {1, 2}.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(registry.behaviorSubscriberCount(), 1);
}

TEST_F(KitTest, SubscribersMayLeaveOrJoinDuringANotification) {
    kit::VehicleRegistry& registry = kit::VehicleRegistry::Instance();
    std::vector<int> calls;
    // Captured by reference, because the id is only known after the first callback has been
    // subscribed.
    int second = 0;
    registry.SubscribeBehaviorChanged([&] {
        calls.push_back(1);
        registry.UnsubscribeBehaviorChanged(second);  // not called after this
        // A subscriber that joins during a notification is first called in the next one: round one
        // gives {1}, round two {1, 3}. Round two adds yet another subscriber, which is not called
        // in that round either.
        registry.SubscribeBehaviorChanged([&] { calls.push_back(3); });
    });
    second = registry.SubscribeBehaviorChanged([&] { calls.push_back(2); });
    registry.NotifyBehaviorChanged();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    registry.NotifyBehaviorChanged();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(KitTest, ThePlayerVehicleReadsNullOnceDestroyed) {
    engine::Component* vehicle = nullptr;
    Load([&](engine::Engine& e) {
        vehicle = &e.CreateObject("Player").AddComponent<engine::Component>();
    });
    kit::VehicleRegistry::Instance().SetActivePlayerVehicle(vehicle);
    EXPECT_EQ(kit::VehicleRegistry::Instance().activePlayerVehicle(), vehicle);
    // The test never clears the registry itself. The getter has to stop returning the vehicle once
    // its object is gone.
    engine.Destroy(vehicle->gameObject());
    Steps(1);
    EXPECT_EQ(kit::VehicleRegistry::Instance().activePlayerVehicle(), nullptr);
}

}  // namespace
