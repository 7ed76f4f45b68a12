#pragma once

#include <string>

namespace engine {

// Keeps other processes off one store file while it lives: an advisory lock on "<store>.lock"
// beside it. The system drops the lock with the process however that ends, so a crash never
// leaves a store locked; a clean release also removes the lock file.
class StoreLock {
public:
    enum class Status {
        Held,
        InUse,        // another process (or another lock in this one) holds it
        Unavailable,  // no lock file could be made there; problem() says why
    };

    // "<store>.lock", the file the lock is taken on.
    static std::string LockPathFor(const std::string& storePath);

    explicit StoreLock(const std::string& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    Status status() const { return status_; }
    const std::string& problem() const { return problem_; }

private:
    std::string path_;
    int fd_ = -1;
    Status status_ = Status::Unavailable;
    std::string problem_;
};

}  // namespace engine
