#include "engine/Routine.h"

#include <array>
#include <new>
#include <vector>

#include "engine/Engine.h"

namespace engine {

namespace {

// Frames by size class (multiples of kGrain bytes up to kLargest); a larger frame goes straight
// to the heap. Blocks handed back wait for the next frame of their class and are never freed
// before the thread ends, so the pool holds at most what the most routines alive at once needed.
class FramePool {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kLargest = 2048;

    ~FramePool() {
        gone_ = true;
        for (auto& blocks : free_)
            for (void* block : blocks) ::operator delete(block);
    }
    void* Take(std::size_t size) {
        if (size > kLargest || gone_) return ::operator new(size);
        std::vector<void*>& blocks = free_[Class(size)];
        if (blocks.empty()) return ::operator new(Class(size) * kGrain + kGrain);
        void* block = blocks.back();
        blocks.pop_back();
        return block;
    }
    void Give(void* block, std::size_t size) noexcept {
        if (size > kLargest || gone_) return ::operator delete(block);
        std::vector<void*>& blocks = free_[Class(size)];
        // Kept for the next frame of its class; should the list itself be out of room, the
        // block goes back to the heap instead.
        try {
            blocks.push_back(block);
        } catch (const std::bad_alloc&) {
            ::operator delete(block);
        }
    }

private:
    static std::size_t Class(std::size_t size) { return (size - 1) / kGrain; }
    // Set once the thread's pool is gone: a frame that outlives it (a routine of an engine torn
    // down later at exit) goes straight to the heap. Trivially destroyed, so it outlives the pool.
    static inline thread_local bool gone_ = false;
    std::array<std::vector<void*>, kLargest / kGrain> free_;
};

FramePool& Pool() {
    static thread_local FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return Pool().Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    Pool().Give(frame, size);
}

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
