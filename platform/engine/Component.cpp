/*
 * Forwards a component's requests to the engine that owns its object, so object_ must be set
 * before nearly all of these calls.
 */
#include "engine/Component.h"

#include "engine/Engine.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}
const Time& Component::time() const {
    return object_->engine().time();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && enableCalled_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine& e = engine();
    // Only the flag changes while a scene is being built, before Awake, on an inactive object or
    // once destruction is queued. ActivateTree reads the flag when the object wakes, so OnEnable
    // still runs then if it is set.
    if (e.building_ || !awoken_ || !object_->activeInHierarchy() || destroyPending_) return;
    if (enabled)
        e.EnableComponent(*this);
    else
        e.DisableComponent(*this);
}

void Component::ScheduleInvoke(std::function<void()> call, float seconds) {
    engine().ScheduleInvoke(*this, std::move(call), seconds);
}

void Component::CancelInvoke() {
    engine().CancelInvokes(*this);
}
bool Component::IsInvoking() const {
    return engine().HasInvokes(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    return engine().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    engine().StopRoutine(id);
}
void Component::StopAllRoutines() {
    engine().StopRoutines(*this);
}

}  // namespace engine
