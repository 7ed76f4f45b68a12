#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

// The lives of everything a Ref can watch, in one table of places. Each living thing holds a
// place; the place's generation grows when its holder dies, so a Ref that remembers the place
// and the generation it saw reads null from then on, and the place is free for a new holder.
// Place 0 is never given out: null Refs point there and always match it. The table is plain
// memory that is never freed, so a Ref or a holder that outlives static destruction stays safe.
class Lives {
public:
    static std::uint32_t Generation(std::uint32_t place) { return generations_[place]; }
    // A place for a new holder; its generation is the one to remember.
    static std::uint32_t Open();
    static void Close(std::uint32_t place);

private:
    static void Grow(std::uint32_t*& array, std::uint32_t& capacity, std::uint32_t used);
    static std::uint32_t kNullGeneration;
    static inline std::uint32_t* generations_ = &kNullGeneration;
    static inline std::uint32_t size_ = 1;  // places ever given out, place 0 counted
    static inline std::uint32_t capacity_ = 1;
    static inline std::uint32_t* free_ = nullptr;  // places given back, a stack
    static inline std::uint32_t freeCount_ = 0;
    static inline std::uint32_t freeCapacity_ = 0;
};

// Something that a Ref can watch: objects and components. It dies when the engine destroys it
// (or, at the latest, with the memory that holds it), and every Ref to it reads null from then
// on. A dead one holds the null place.
class Lifetime {
public:
    Lifetime() : place_(Lives::Open()) {}
    ~Lifetime() { EndLife(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    bool alive() const { return place_ != 0; }
    std::uint32_t lifePlace() const { return place_; }

protected:
    void EndLife() {
        if (place_ != 0) Lives::Close(std::exchange(place_, 0));
    }

private:
    std::uint32_t place_;
};

// A reference to an object or component that the holder does not own.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
        : target_(target && target->alive() ? target : nullptr),
          place_(target_ ? target->lifePlace() : 0),
          generation_(Lives::Generation(place_)) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return Lives::Generation(place_) == generation_ ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* target_ = nullptr;
    std::uint32_t place_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
