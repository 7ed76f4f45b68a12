#pragma once

#include <string>

namespace runner {

// Where the course and bus data of a session come from; empty for the shipped data. The command
// line fills this in for every way of playing, and each session keeps its own.
struct DataPaths {
    std::string coursesFolder;
    std::string busesFile;
};

}  // namespace runner
