#pragma once

// Counts heap allocations while `counting` is set: ours through a replaced global operator new,
// Bullet's through BulletAlloc/BulletFree once a test installs them with
// btAlignedAllocSetCustom. The replacements are definitions: include this header from exactly
// one source file of a test program.

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;

void* CountedMalloc(std::size_t size) {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void* BulletAlloc(std::size_t size) {
    return CountedMalloc(size);
}
void BulletFree(void* memory) {
    std::free(memory);
}
}  // namespace

// The replacements pair malloc with free; GCC cannot see that through inlined new/delete pairs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* memory = CountedMalloc(size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
// The library's temporary buffers use the nothrow forms; left alone, they would pair the
// sanitizer's new with our free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedMalloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedMalloc(size);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop
