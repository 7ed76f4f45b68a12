#include "server/ServiceProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace service_process {

pid_t Spawn(const std::vector<std::string>& args, const std::string& logPath) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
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

int WaitForPort(pid_t server, const std::string& logPath, double seconds) {
    static const std::regex kListening("server: listening on http://[^:]+:([0-9]+)");
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::smatch m;
        const std::string log = ReadFile(logPath);
        if (std::regex_search(log, m, kListening)) return std::stoi(m[1].str());
        int status = 0;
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
