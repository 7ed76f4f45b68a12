#include "engine/Ref.h"

#include <algorithm>

namespace engine {

std::uint32_t Lives::kNullGeneration = 0;

std::uint32_t Lives::Open() {
    if (freeCount_ > 0) return free_[--freeCount_];
    if (size_ == capacity_) Grow();
    generations_[size_] = 0;
    return size_++;
}

void Lives::Close(std::uint32_t place) {
    ++generations_[place];
    free_[freeCount_++] = place;
}

// Both arrays double together; the free stack never holds more places than there are.
void Lives::Grow() {
    const std::uint32_t capacity = capacity_ < 512 ? 1024 : capacity_ * 2;
    auto* generations = new std::uint32_t[capacity];
    auto* freePlaces = new std::uint32_t[capacity];
    std::copy(generations_, generations_ + size_, generations);
    std::copy(free_, free_ + freeCount_, freePlaces);
    if (generations_ != &kNullGeneration) delete[] generations_;
    delete[] free_;
    generations_ = generations;
    free_ = freePlaces;
    capacity_ = capacity;
}

}  // namespace engine
