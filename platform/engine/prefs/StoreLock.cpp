#include "engine/prefs/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The file may be removed by its holder between our open and our lock; a lock on a removed file
// keeps nobody out, so the open is tried again on the new file.
constexpr int kAttempts = 3;

bool SameFile(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

std::string StoreLock::LockPathFor(const std::string& storePath) {
    return storePath + ".lock";
}

StoreLock::StoreLock(const std::string& storePath) : path_(LockPathFor(storePath)) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Close-on-exec: a program the game starts must not carry the lock past the game's end.
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            problem_ = std::strerror(errno);
            return;
        }
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd_);
            fd_ = -1;
            status_ = error == EWOULDBLOCK ? Status::InUse : Status::Unavailable;
            problem_ = std::strerror(error);
            return;
        }
        if (SameFile(fd_, path_)) {
            status_ = Status::Held;
            return;
        }
        close(fd_);
        fd_ = -1;
    }
    problem_ = "its lock file keeps being replaced";
}

// Removed while still held, so that nobody can lock the old file after we let go of it.
StoreLock::~StoreLock() {
    if (fd_ < 0) return;
    unlink(path_.c_str());
    close(fd_);
}

}  // namespace engine
