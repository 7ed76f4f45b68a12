#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "kit/VehicleSettings.h"

namespace kit {

// Which vehicle the player of one engine drives, and the notification that the behaviour preset
// of its settings changed.
class VehicleRegistry {
public:
    using BehaviorChanged = std::function<void()>;

    // The registry of `engine`, made on first use.
    static VehicleRegistry& Of(engine::Engine& engine);
    explicit VehicleRegistry(VehicleSettings& settings) : settings_(settings) {}
    VehicleRegistry(const VehicleRegistry&) = delete;
    VehicleRegistry& operator=(const VehicleRegistry&) = delete;

    // The vehicle component the player drives; null when none, or once it is destroyed.
    engine::Component* activePlayerVehicle() const { return player_.get(); }
    void SetActivePlayerVehicle(engine::Component* vehicle) { player_ = vehicle; }

    // Returns an id for UnsubscribeBehaviorChanged.
    int SubscribeBehaviorChanged(BehaviorChanged handler);
    void UnsubscribeBehaviorChanged(int id);
    int behaviorSubscriberCount() const;

    // Selects a preset of the engine's settings (-1: none) and tells every subscriber.
    void SetBehavior(int behaviorIndex);
    // Calls every subscriber in the order they subscribed. One that unsubscribes during the
    // notification is not called afterwards; one that subscribes is first called next time.
    void NotifyBehaviorChanged();

private:
    struct Subscription {
        int id;
        BehaviorChanged handler;
    };

    VehicleSettings& settings_;
    engine::Ref<engine::Component> player_;
    std::vector<Subscription> subscriptions_;
    int nextId_ = 1;
    int notifying_ = 0;
};

}  // namespace kit
