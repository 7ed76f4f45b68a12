#include "engine/Ref.h"

#include <algorithm>

namespace engine {

std::uint32_t Lives::kNullGeneration = 0;

std::uint32_t Lives::Open() {
    if (freeCount_ > 0) return free_[--freeCount_];
    if (size_ == capacity_) Grow(generations_, capacity_, size_);
    generations_[size_] = 0;
    return size_++;
}

void Lives::Close(std::uint32_t place) {
    if (freeCount_ == freeCapacity_) Grow(free_, freeCapacity_, freeCount_);
    ++generations_[place];
    free_[freeCount_++] = place;
}

// Doubles one of the two arrays; each grows only as far as it is used (most places never come
// free).
void Lives::Grow(std::uint32_t*& array, std::uint32_t& capacity, std::uint32_t used) {
    const std::uint32_t grown = capacity < 512 ? 1024 : capacity * 2;
    auto* copy = new std::uint32_t[grown];
    std::copy(array, array + used, copy);
    if (array != &kNullGeneration) delete[] array;
    array = copy;
    capacity = grown;
}

}  // namespace engine
