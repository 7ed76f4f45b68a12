/*
 * Hands a web address to xdg-open as a separate process and keeps its id, so that a later call can
 * collect it once it has ended.
 */
#include "desktop/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <vector>

extern char** environ;

namespace desktop {

namespace {

// The openers started before, not waited for: each is reaped once it has ended.
std::vector<pid_t> started;

void ReapEnded() {
    // With WNOHANG a result of 0 means still running, which keeps the entry; an ended child or an
    // error drops it.
    std::erase_if(started, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

}  // namespace

bool OpenInBrowser(const std::string& url, std::string& error) {
    ReapEnded();
    if (!IsWebAddress(url)) {
        error = "not a web address: " + url;
        return false;
    }
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so strerror takes rc and not errno.
    const int rc = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        error = "cannot run xdg-open: " + std::string(std::strerror(rc));
        return false;
    }
    started.push_back(child);
    return true;
}

}  // namespace desktop
