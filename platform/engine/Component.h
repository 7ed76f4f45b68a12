#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class Object;
class Engine;
class Transform;
class Collider;
struct Collision;
struct Time;

// Base of every behaviour. Hooks are called by the engine in its documented frame order;
// every hook is optional. Public fields of a derived class are its configuration.
class Component : public Lifetime {
public:
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame hooks. One a component leaves as it is marks itself at its first call, and the
    // engine leaves the component out of that hook's pass from then on; so an override never
    // calls these base versions.
    virtual void FixedUpdate() { emptyHooks_ |= kFixedUpdateHook; }
    virtual void Update() { emptyHooks_ |= kUpdateHook; }
    virtual void LateUpdate() { emptyHooks_ |= kLateUpdateHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    Object& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Calls one of this component's own methods after `seconds` of game time. The call happens
    // even while the object is inactive; destroying the component cancels it.
    template <class C>
    void Invoke(void (C::*method)(), float seconds) {
        C* self = static_cast<C*>(this);
        ScheduleInvoke([self, method] { (self->*method)(); }, seconds);
    }
    void CancelInvoke();
    bool IsInvoking() const;

    // Runs a routine's first part at once; later parts resume after its waits.
    // Deactivating the object or destroying the component ends it.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

private:
    friend class Object;
    friend class Engine;
    void ScheduleInvoke(std::function<void()> call, float seconds);

    enum : unsigned char { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };

    std::uint32_t slot_ = 0;  // its place in the engine's list of live components
    Object* object_ = nullptr;
    Component* next_ = nullptr;     // the next component of its object
    unsigned char emptyHooks_ = 0;  // the frame hooks found to be the empty base versions
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool destroyPending_ = false;
};

}  // namespace engine
