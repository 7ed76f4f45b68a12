/*
 * Keeps the first failure's reason in one string, whose emptiness also serves as the success flag;
 * closing clears the stream, so the destructor can safely close again.
 */
#include "runner/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace runner {

OutputFile::OutputFile(std::string path)
    : path_(std::move(path)), file_(std::fopen(path_.c_str(), "w")) {
    if (!file_) Fail(errno);
}

OutputFile::~OutputFile() {
    Close();
}

void OutputFile::Fail(int error) {
    if (problem_.empty()) problem_ = error != 0 ? std::strerror(error) : "write failed";
}

void OutputFile::Check() {
    if (file_ && std::ferror(file_)) Fail(errno);
}

bool OutputFile::Close() {
    if (!file_) return ok();
    Check();
    // Buffered data is flushed here, so a full disk may first show now.
    if (std::fclose(file_) != 0) Fail(errno);
    file_ = nullptr;
    std::error_code error;
    if (!ok() && std::filesystem::is_regular_file(path_, error))
        std::filesystem::remove(path_, error);
    return ok();
}

}  // namespace runner
