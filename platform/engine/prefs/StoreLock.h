#pragma once

#include <string>

namespace engine {

// Keeps other processes off one store file while it lives, under whatever name they reach it:
// an advisory lock on "<store>.lock" beside the file the name leads to (so every spelling and
// symbolic link of it shares one lock, also while the file is made or moved aside), and one on
// the file itself (so a hard link, a name of its own, shares it too). The system drops both
// with the process however that ends, so a crash never leaves a store locked; a clean release
// also removes the lock file.
class StoreLock {
public:
    enum class Status {
        Held,
        InUse,        // another process (or another lock in this one) holds it
        Unavailable,  // no lock file could be made there; problem() says why
    };

    // "<store>.lock", the file the name lock is taken on; storePath is resolved (ResolvePath).
    static std::string LockPathFor(const std::string& storePath);
    // The file a store path leads to: absolute, with every symbolic link followed, also a last
    // one that leads nowhere yet (the store is made where it points).
    static std::string ResolvePath(const std::string& path);

    // storePath as ResolvePath gives it.
    explicit StoreLock(const std::string& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Takes the file's own lock again once the file at the path has been replaced (a file moved
    // aside for a new one); the name lock was held throughout.
    void LockFileAgain();

    Status status() const { return status_; }
    const std::string& problem() const { return problem_; }

private:
    void LockName();
    void LockFile();

    std::string storePath_;
    std::string path_;
    int fd_ = -1;      // of the lock file
    int fileFd_ = -1;  // of the store file
    Status status_ = Status::Unavailable;
    std::string problem_;
};

}  // namespace engine
