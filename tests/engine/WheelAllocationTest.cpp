// Wheel steps allocate nothing once warm. Allocations are counted where every path ends, in
// malloc and its relatives (operator new, whichever test of this program replaces it, and
// Bullet's allocator both land there): by interposing them, or, under AddressSanitizer, which
// owns them, through its allocation hooks.

#include <cstddef>
#include <cstdlib>

#include "WheelFixture.h"

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;

inline void Count() {
    if (counting) ++allocations;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {
void OnMalloc(const volatile void*, std::size_t) {
    Count();
}
void OnFree(const volatile void*) {}
void StartCounting() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
    ASSERT_TRUE(installed);
}
}  // namespace
#else
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) noexcept {
    Count();
    return __libc_realloc(memory, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** memory, std::size_t alignment, std::size_t size) noexcept {
    Count();
    *memory = __libc_memalign(alignment, size);
    return *memory ? 0 : 12;  // ENOMEM
}
}

namespace {
void StartCounting() {}
}  // namespace
#endif

namespace wheeltest {
namespace {

// Counts the allocations of `run`, after checking that the counter sees both paths.
template <class Run>
long AllocationsOf(Run run) {
    StartCounting();
    counting = true;
    allocations = 0;
    void* volatile raw = std::malloc(24);
    int* volatile object = new int(1);
    counting = false;
    std::free(raw);
    delete object;
    EXPECT_EQ(allocations, 2) << "the counter misses allocations";
    counting = true;
    allocations = 0;
    run();
    counting = false;
    return allocations;
}

// A bus driving the driver's loop on the deck (sphere casts on two wheels) and one held up in
// the air spinning its wheels; once warm, nothing in their steps allocates.
TEST_F(WheelTest, StepsAllocateNothingOnceWarm) {
    Deck();
    Bus bus = MakeBus();
    bus.wheels[0]->castShape = engine::WheelCast::Sphere;
    bus.wheels[3]->castShape = engine::WheelCast::Sphere;
    bus.body->gameObject().AddComponent<Driver>().bus = bus;
    Bus lifted = MakeBus({20, 50, 0});
    lifted.body->useGravity = false;
    lifted.body->gameObject().AddComponent<Driver>().bus = lifted;
    Steps(600);  // two rounds of the driver's loop: every buffer has grown to its size
    int held = 0, driven = 0;
    const long counted = AllocationsOf([&] {
        for (int i = 0; i < 1000; ++i) {
            Steps(1);
            held += bus.wheels[0]->lowSpeedHold() ? 1 : 0;
            driven += bus.wheels[0]->isGrounded() && !bus.wheels[0]->lowSpeedHold() ? 1 : 0;
        }
    });
    EXPECT_EQ(counted, 0);
    // The measured steps went through both tyre modes, and the lifted bus stayed in the air.
    EXPECT_GT(held, 50);
    EXPECT_GT(driven, 500);
    EXPECT_FALSE(lifted.wheels[0]->isGrounded());
    EXPECT_NE(lifted.wheels[0]->angularVelocity(), 0);
}

}  // namespace
}  // namespace wheeltest
