#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The folder the running program's file is in; empty where the system does not say.
std::filesystem::path ProgramFolder();

// Where a program's files are found: the folder an environment variable names, when it is set;
// otherwise the first of the candidates that holds `marker`. `lookedIn` lists every place tried,
// in order, for a message when none had it.
struct FoundFolder {
    std::filesystem::path folder;  // empty: not found
    std::vector<std::string> lookedIn;
    bool fromEnvironment = false;
};
FoundFolder FindFolder(const char* environmentVariable,
                       const std::vector<std::filesystem::path>& candidates,
                       const std::filesystem::path& marker);

// "A, B and C", for a message.
std::string JoinPlaces(const std::vector<std::string>& places);

}  // namespace engine
