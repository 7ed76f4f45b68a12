#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The service's programs as child processes of a test or benchmark: started with their output
// into a log file, asked where they listen, and stopped.
namespace service_process {

// Starts `args` (the program first) with stdout and stderr into `logPath`.
pid_t Spawn(const std::vector<std::string>& args, const std::string& logPath);

// The port of the "server: listening on http://HOST:PORT" line in `logPath`, once written; 0
// when the line does not come within `seconds` or the process ends first.
int WaitForPort(pid_t server, const std::string& logPath, double seconds);

// Sends `signal` and waits for the process to end; its wait status.
int Stop(pid_t pid, int signal);

// Plays `script` with `busgame run --record` into `folder` (emptied first); the first replay
// written, empty when none was.
std::string RecordReplay(const std::string& busgame, const std::string& script,
                         const std::string& folder);

std::string ReadFile(const std::string& path);

}  // namespace service_process
