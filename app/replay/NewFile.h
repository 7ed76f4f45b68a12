#pragma once

#include <string>
#include <string_view>

// Replay files written beside other people's files: made new, never opened through a link, never
// written over something that was there.
namespace replay {

enum class NewFileResult { Written, Taken, Failed };

// Makes the file at `path` with `bytes` in it, only if nothing (not even a link) has that name
// yet: Taken when something has, and then nothing is changed. On Failed `problem` says why and
// no part of the file is left.
NewFileResult WriteNewFile(const std::string& path, std::string_view bytes, std::string& problem);

// Puts a file with `bytes` at `path` in one step: written whole under a fresh name beside it,
// then renamed over it, so a cut-short write never leaves half a file and a link at `path` is
// replaced rather than followed. False, with `problem` set and `path` as it was, when it fails.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& problem);

}  // namespace replay
