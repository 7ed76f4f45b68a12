/*
 * Writes byte strings to files that are either whole or absent, using POSIX calls. WriteNewFile
 * claims the final name itself, while ReplaceFile fills a temporary file and renames it over the
 * target. Both pass their descriptor to FinishFile, which closes it and unlinks the file on
 * failure.
 */
#include "replay/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace replay {

namespace {

constexpr mode_t kMode = 0644;

bool WriteAll(int fd, std::string_view bytes, std::string& problem) {
    // One write may take only part of the bytes: if 4 of 10 go out, the loop continues with the
    // other 6. A signal's interruption is retried, and a result of 0 counts as failure so the loop
    // cannot spin.
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes and closes fd; removes the file it names when anything failed.
bool FinishFile(int fd, const std::string& path, std::string_view bytes, std::string& problem) {
    bool ok = WriteAll(fd, bytes, problem);
    // Closing can report a write error that came late, so it counts as failure, but an earlier
    // problem keeps its message.
    if (close(fd) != 0 && ok) {
        problem = std::strerror(errno);
        ok = false;
    }
    if (!ok) unlink(path.c_str());
    return ok;
}

}  // namespace

NewFileResult WriteNewFile(const std::string& path, std::string_view bytes, std::string& problem) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kMode);
    if (fd < 0) {
        if (errno == EEXIST) return NewFileResult::Taken;
        problem = std::strerror(errno);
        return NewFileResult::Failed;
    }
    return FinishFile(fd, path, bytes, problem) ? NewFileResult::Written : NewFileResult::Failed;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& problem) {
    // The temporary name is in the target's own folder, because rename cannot cross file systems.
    std::string part = path + ".part-XXXXXX";
    std::vector<char> name(part.begin(), part.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);  // O_EXCL, never through a link
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    // mkostemp has filled in the X's in the buffer, and the unlink and rename below need that real
    // name.
    part = name.data();
    fchmod(fd, kMode);  // mkostemp makes it for its owner alone
    if (!FinishFile(fd, part, bytes, problem)) return false;
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        problem = std::strerror(errno);
        unlink(part.c_str());
        return false;
    }
    return true;
}

}  // namespace replay
