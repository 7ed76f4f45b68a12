#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace kit {

// Which vehicle the player drives, and the notification that the behaviour preset changed.
// There is one global registry.
class VehicleRegistry {
public:
    using BehaviorChanged = std::function<void()>;

    static VehicleRegistry& Instance();
    // Forgets the player vehicle and every subscription.
    void Reset();

    // The vehicle component the player drives; null when none, or once it is destroyed.
    engine::Component* activePlayerVehicle() const { return player_.get(); }
    void SetActivePlayerVehicle(engine::Component* vehicle) { player_ = vehicle; }

    // Returns an id for UnsubscribeBehaviorChanged.
    int SubscribeBehaviorChanged(BehaviorChanged handler);
    void UnsubscribeBehaviorChanged(int id);
    int behaviorSubscriberCount() const;

    // Selects a preset of the global settings (-1: none) and tells every subscriber.
    void SetBehavior(int behaviorIndex);
    // Calls every subscriber in the order they subscribed. One that unsubscribes during the
    // notification is not called afterwards; one that subscribes is first called next time.
    void NotifyBehaviorChanged();

private:
    struct Subscription {
        int id;
        BehaviorChanged handler;
    };

    engine::Ref<engine::Component> player_;
    std::vector<Subscription> subscriptions_;
    int nextId_ = 1;
    int notifying_ = 0;
};

}  // namespace kit
