#pragma once

#include <cstdio>
#include <string>

namespace runner {

// A file a run writes for the player (telemetry, plots), checked at every step: opening, each
// batch of writes and the close. One that could not be written whole is removed when it is a
// regular file, so a cut-off file never looks complete (a device such as /dev/full stays).
class OutputFile {
public:
    explicit OutputFile(std::string path);
    // Closes the file as Close() does.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The stream to print to while ok(); writing on after a failure does no harm.
    std::FILE* stream() { return file_; }
    // Call after a batch of writes: notes the first failure.
    void Check();
    bool ok() const { return problem_.empty(); }
    // Why the file could not be written, such as "No space left on device".
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }
    // Flushes and closes; false when anything failed, the file then removed.
    bool Close();

private:
    void Fail(int error);

    std::string path_;
    std::FILE* file_;
    std::string problem_;
};

}  // namespace runner
