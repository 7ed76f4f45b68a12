/*
 * Judges a recorded attempt by replaying it in a child process and turning how that child ends
 * into a Verdict or an exception. Verify first asks RefusalBeforePlaying, which needs no child,
 * then writes the text to one TempFile and lets Start send the child's output to a second. It
 * polls until the child exits, runs out of time or loses its claim. A Verdict settles the run,
 * while an exception means that nothing was learnt about the replay. Both temporary files must
 * outlive the child, which reads one by its path.
 */
#include "server/Verifier.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "replay/ReplayFile.h"

namespace server {

namespace {

// A file of its own in the temporary folder, removed with this object.
class TempFile {
public:
    explicit TempFile(const char* stem) {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/" + stem + "-XXXXXX";
        // mkstemp overwrites the six X's in place, so from here on path_ holds the real name that
        // the child and the destructor use.
        fd_ = mkstemp(path_.data());
        if (fd_ < 0) throw std::runtime_error("cannot make a temporary file in " + path_);
    }
    ~TempFile() {
        close(fd_);
        unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    void Write(const std::string& text) {
        std::size_t done = 0;
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // empty text writes nothing.
        while (done < text.size()) {
            const ssize_t n = write(fd_, text.data() + done, text.size() - done);
            if (n <= 0) throw std::runtime_error("cannot write " + path_);
            done += static_cast<std::size_t>(n);
        }
    }
    std::string Read() const {
        // Opened afresh by path to read from the start: fd_ shares its offset with the child's
        // output and stands after what the child wrote.
        std::ifstream in(path_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
    int fd_ = -1;
};

std::string ThisProgram() {
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) throw std::runtime_error("cannot find this program's file");
    // readlink adds no terminating zero, so the length comes from its result.
    return std::string(path.data(), static_cast<std::size_t>(n));
}

// Starts `args` with its output into `output`; the child dies with this process.
pid_t Start(const std::vector<std::string>& args, int output) {
    // These pointers borrow the strings in `args`, which must stay unchanged until execv; execv
    // needs the null at the end.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start the verifier");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before the prctl call would send no death signal; a changed parent id
        // reveals that case.
        if (getppid() != parent) _exit(127);
        // Out of the terminal's process group: Ctrl-C stops the worker, which ends its current
        // replay first, and does not reach the replay.
        setpgid(0, 0);
        // A blocked signal mask and ignored signals survive execv, so both are reset or the
        // verifier would inherit them from the worker.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, SIG_DFL);
        // Both streams share one file offset, so errors and normal output follow each other
        // instead of overwriting.
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv failed. Verify reads 127 as a verifier that could not start, and
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    return pid;
}

// The child's last line, without the program's own prefix.
std::string LastLine(const std::string& output) {
    std::string last;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) last = line;
    // Prefixes go in this order, then the file name. "busgame: replay a.replay refused: bad
    // header" becomes "replay a.replay refused: bad header" and then "bad header", the 10 being
    // the length of " refused: ".
    for (const std::string_view prefix : {"replay: ", "busgame: "})
        if (last.starts_with(prefix)) last.erase(0, prefix.size());
    // "replay FILE refused: REASON": the file is the worker's own, of no use to the player.
    if (const std::size_t refused = last.find(" refused: ");
        last.starts_with("replay ") && refused != std::string::npos)
        last.erase(0, refused + 10);
    return last.empty() ? "the verifier said nothing" : last;
}

double Now() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set; only differences between two
    // calls mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string RefusalBeforePlaying(const std::string& replayText) {
    const replay::ParseResult read = replay::Parse(replayText);
    if (!read.ok()) return "the replay is damaged: " + read.error;
    const replay::Replay& r = read.replay;
    if (r.header.ending.outcome != "complete")
        return "the attempt did not complete the level (it ended " + r.header.ending.outcome + ")";
    if (!r.placements.empty()) return "the attempt moved objects by hand (a tester's teleport)";
    return {};
}

Verdict Verify(const std::string& replayText, const Settings& settings,
               const std::function<bool()>& stillHeld) {
    if (std::string why = RefusalBeforePlaying(replayText); !why.empty()) return {false, why};
    TempFile replayFile("busgame-verify");
    replayFile.Write(replayText);
    TempFile output("busgame-verify-output");
    // execv does not search PATH, so a configured verifier has to be a path to the program.
    std::vector<std::string> args{settings.verifier.empty() ? ThisProgram() : settings.verifier,
                                  "run", "--replay", replayFile.path(), "--quiet"};
    if (!settings.coursesFolder.empty())
        args.insert(args.end(), {"--courses", settings.coursesFolder});
    if (!settings.busesFile.empty()) args.insert(args.end(), {"--buses", settings.busesFile});
    const pid_t child = Start(args, output.fd());

    const double start = Now();
    double lastHeartbeat = start;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        const double now = Now();
        const bool late = now - start > settings.verifySeconds;
        bool lost = false;
        // Counted from the start of playing: with a lease of 30 s the first call comes after about
        // 10 s, then one about every 10 s.
        if (now - lastHeartbeat >= settings.leaseSeconds / 3) {
            lastHeartbeat = now;
            lost = !stillHeld();
        }
        if (late || lost) {
            kill(child, SIGKILL);
            // The blocking wait reaps the killed child, so no zombie stays behind in a worker that
            // runs on. If the time is up and the claim is lost at once, the lost claim is
            // reported.
            waitpid(child, &status, 0);
            if (lost) return {false, "the claim was lost while it played"};
            char text[96];
            std::snprintf(text, sizeof text, "the replay did not end within %.3g s of playing",
                          settings.verifySeconds);
            return {false, text};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, {}};
    // Not the replay's fault: the run stays claimed until its lease runs out, then another try.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        throw std::runtime_error("cannot start the verifier " + args[0]);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // Stopped from outside (the system short of memory, an operator): another try later.
        if (signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP)
            throw std::runtime_error("the verifier was stopped by signal " +
                                     std::to_string(signal));
        // Other signals come from the playing itself: a segmentation fault, signal 11 on Linux,
        // refuses the run for good instead of leaving it for another try.
        return {false, "the replay stopped the game (signal " + std::to_string(signal) + ")"};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
        return {false, "it did not play as recorded: " + LastLine(output.Read())};
    return {false, LastLine(output.Read())};
}

}  // namespace server
