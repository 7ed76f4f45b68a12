#pragma once

#include <functional>
#include <set>
#include <string>

namespace engine {

// The names and tags one engine's objects carry, each text kept once for the engine's life: an
// object holds its name as a pointer into this set, whose elements never move.
class Names {
public:
    Names() = default;
    Names(const Names&) = delete;
    Names& operator=(const Names&) = delete;

    const std::string& Keep(std::string text);

private:
    std::set<std::string, std::less<>> texts_;
};

}  // namespace engine
