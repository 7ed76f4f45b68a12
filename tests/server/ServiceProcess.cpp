/*
 * Runs the game's program as child processes and follows them through their logs and their end.
 * Spawn starts a child and returns at once; WaitForPort then reads the child's log until the
 * server names its port, and Stop signals the child and collects it. RecordReplay uses Spawn too,
 * but waits for a run that ends by itself and looks for the file it left.
 */
#include "server/ServiceProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace service_process {

pid_t Spawn(const std::vector<std::string>& args, const std::string& logPath) {
    // The pointers lead into the strings of `args`, which outlive the call to execv; execv needs
    // the null at the end.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that crashes leaves no service behind
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit leaves without running the exit handlers copied
        // from the parent, and 127 is the shell's code for a command not found.
        _exit(127);
    }
    return pid;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// The port of a "server: listening on http://HOST:PORT" line in `log`, 0 when none is there.
int ListeningPort(const std::string& log) {
    constexpr std::string_view kLine = "server: listening on http://";
    const std::size_t line = log.find(kLine);
    if (line == std::string::npos) return 0;
    const std::size_t colon = log.find(':', line + kLine.size());
    if (colon == std::string::npos) return 0;
    int port = 0;
    for (std::size_t i = colon + 1;
         i < log.size() && std::isdigit(static_cast<unsigned char>(log[i])); ++i)
        port = port * 10 + (log[i] - '0');
    return port;
}

}  // namespace

int WaitForPort(pid_t server, const std::string& logPath, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (const int port = ListeningPort(ReadFile(logPath)); port != 0) return port;
        int status = 0;
        // Checks without blocking whether the server has ended, so a failed start is noticed
        // before the time is up.
        if (waitpid(server, &status, WNOHANG) == server) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

int Stop(pid_t pid, int signal) {
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::string RecordReplay(const std::string& busgame, const std::string& script,
                         const std::string& folder) {
    // Emptied first, so a replay found afterwards can only come from this run.
    std::filesystem::remove_all(folder);
    const pid_t pid =
        Spawn({busgame, "run", "--script", script, "--record", folder, "--memory-prefs", "--quiet"},
              folder + ".log");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!std::filesystem::is_directory(folder)) return {};
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".replay") return entry.path().string();
    return {};
}

}  // namespace service_process
