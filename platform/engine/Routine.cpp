/*
 * Frees coroutine frames that a Routine still owns and turns each co_await into a wait registered
 * with the engine under the routine's id.
 */
#include "engine/Routine.h"

#include "engine/Engine.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // Release empties the handle, so a coroutine handed to the engine survives this.
    if (handle_) handle_.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const {
    auto& promise = handle.promise();
    promise.engine->WaitRoutine(promise.id, Engine::Wait::Seconds, seconds);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle handle) const {
    auto& promise = handle.promise();
    promise.engine->WaitRoutine(promise.id, Engine::Wait::EndOfFrame, 0);
}

}  // namespace engine
