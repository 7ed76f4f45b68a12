/*
 * Keeps one engine's behaviour-change handlers and runs them after SetBehavior writes a preset
 * index into the shared settings. While notifying_ is nonzero a pass is walking the list by index,
 * so entries may be emptied or appended but not erased. The last pass to finish sweeps out the
 * emptied ones.
 */
#include "kit/VehicleRegistry.h"

#include <algorithm>

#include "engine/Engine.h"

namespace kit {

VehicleRegistry& VehicleRegistry::Of(engine::Engine& engine) {
    return engine.services().Get<VehicleRegistry>(
        [&engine] { return std::make_unique<VehicleRegistry>(VehicleSettings::Of(engine)); });
}

int VehicleRegistry::SubscribeBehaviorChanged(BehaviorChanged handler) {
    const int id = nextId_++;
    subscriptions_.push_back({id, std::move(handler)});
    return id;
}

void VehicleRegistry::UnsubscribeBehaviorChanged(int id) {
    for (auto& s : subscriptions_)
        if (s.id == id) s.handler = nullptr;
    // Erasing during a pass would shift entries under its index: removing entry 0 while i is 0
    // moves entry 1 down, and the pass goes on to i = 1 without calling it.
    if (notifying_ == 0) std::erase_if(subscriptions_, [](const auto& s) { return !s.handler; });
}

int VehicleRegistry::behaviorSubscriberCount() const {
    return static_cast<int>(std::count_if(subscriptions_.begin(), subscriptions_.end(),
                                          [](const auto& s) { return s.handler != nullptr; }));
}

void VehicleRegistry::SetBehavior(int behaviorIndex) {
    settings_.selectedBehaviorIndex = behaviorIndex;
    NotifyBehaviorChanged();
}

void VehicleRegistry::NotifyBehaviorChanged() {
    // A count, not a flag: a handler may start a nested pass, whose end must not erase entries the
    // outer one still walks.
    ++notifying_;
    const std::size_t count = subscriptions_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied: a handler may subscribe and so move the list.
        if (BehaviorChanged handler = subscriptions_[i].handler) handler();
    }
    --notifying_;
    if (notifying_ == 0) std::erase_if(subscriptions_, [](const auto& s) { return !s.handler; });
}

}  // namespace kit
