#include "engine/prefs/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

// The file may be removed by its holder between our open and our lock; a lock on a removed file
// keeps nobody out, so the open is tried again on the new file.
constexpr int kAttempts = 3;
// As the system's own limit on the links followed in one path.
constexpr int kMaxLinks = 40;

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

std::string StoreLock::ResolvePath(const std::string& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) return path;
    // weakly_canonical stops at a link that leads nowhere: the rest is followed here.
    for (int links = 0; links < kMaxLinks && fs::is_symlink(fs::symlink_status(resolved, error));
         ++links) {
        const fs::path target = fs::read_symlink(resolved, error);
        if (error) break;
        resolved = fs::weakly_canonical(resolved.parent_path() / target, error);
        if (error) return path;
    }
    return resolved.string();
}

StoreLock::StoreLock(const std::string& storePath)
    : storePath_(storePath), path_(LockPathFor(storePath)) {
    LockName();
    if (status_ != Status::InUse) LockFile();
}

// The lock file is removed while still held, so that nobody can lock the old file after we let
// go of it. The store file's descriptor closes last: the store's connection is gone by then.
StoreLock::~StoreLock() {
    if (fileFd_ >= 0) close(fileFd_);
    if (fd_ < 0) return;
    unlink(path_.c_str());
    close(fd_);
}

void StoreLock::LockName() {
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

// Another name of the same file (a hard link) has a lock file of its own; the file itself is
// what they share. A missing file is made empty, as a new store starts. Where it cannot be
// opened the store cannot be either, and says so itself.
void StoreLock::LockFile() {
    fileFd_ = open(storePath_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fileFd_ < 0) return;
    if (flock(fileFd_, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    close(fileFd_);
    fileFd_ = -1;
    if (error != EWOULDBLOCK) return;
    status_ = Status::InUse;
    problem_ = std::strerror(error);
}

void StoreLock::LockFileAgain() {
    if (fileFd_ >= 0) close(fileFd_);
    fileFd_ = -1;
    LockFile();
}

}  // namespace engine
