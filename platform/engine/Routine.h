#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/Coroutine.h"

namespace engine {

class Engine;

using RoutineId = std::uint64_t;

// A resumable task started on a component (Component::StartRoutine). Written as a C++20
// coroutine returning Routine; it waits with `co_await WaitForSeconds{s}` (game time) or
// `co_await WaitForEndOfFrame{}`. It stays suspended until started, so that its first part
// runs inside StartRoutine with the engine already attached. Frames come from a pool of
// blocks that finished routines handed back, so a routine started again once one like it has
// run allocates nothing.
class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr;
        RoutineId id = 0;

        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the engine.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Resumes the routine once `seconds` of game time have passed, on a later step of the frame loop.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes the routine at the end of the current frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
