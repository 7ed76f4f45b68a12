/*
 * Looks the text up first, so a repeated one adds no element.
 */
#include "engine/Names.h"

#include <utility>

namespace engine {

const std::string& Names::Keep(std::string text) {
    if (auto found = texts_.find(text); found != texts_.end()) return *found;
    return *texts_.insert(std::move(text)).first;
}

}  // namespace engine
