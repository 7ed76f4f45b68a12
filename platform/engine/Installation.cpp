/*
 * Works out where a program's files lie: a set environment variable settles it outright, otherwise
 * the candidate folders are probed in order, and the places tried are kept as text for a message.
 */
#include "engine/Installation.h"

#include <cstdlib>
#include <system_error>

namespace engine {

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path();
}

FoundFolder FindFolder(const char* environmentVariable,
                       const std::vector<std::filesystem::path>& candidates,
                       const std::filesystem::path& marker) {
    FoundFolder found;
    // A variable set to nothing counts as unset. A named folder is taken without looking for the
    // marker.
    if (const char* named = std::getenv(environmentVariable); named && *named) {
        found.folder = named;
        found.fromEnvironment = true;
        found.lookedIn.push_back(std::string(environmentVariable) + "=" + named);
        return found;
    }
    for (const std::filesystem::path& candidate : candidates) {
        // An empty path, as ProgramFolder() gives on failure, would test the marker against the
        // working directory.
        if (candidate.empty()) continue;
        const std::filesystem::path folder = candidate.lexically_normal();
        found.lookedIn.push_back(folder.string());
        std::error_code error;
        // With the error argument, a folder that cannot be examined counts as lacking the marker
        // instead of throwing.
        if (std::filesystem::exists(folder / marker, error)) {
            found.folder = folder;
            return found;
        }
    }
    return found;
}

std::string JoinPlaces(const std::vector<std::string>& places) {
    std::string joined;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) joined += i + 1 == places.size() ? " and " : ", ";
        joined += places[i];
    }
    return joined;
}

}  // namespace engine
