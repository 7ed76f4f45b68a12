#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the service accepts from outside: ids, levels, list lengths and replay files. Each reader
// takes the text as it came and gives a value only when the whole text is a valid one.
namespace server {

inline constexpr int kLevels = 10;
inline constexpr int kMaxBoardLimit = 100;
inline constexpr int kDefaultBoardLimit = 10;

// A positive decimal id without sign, spaces or leading zeros, below 10^15.
std::optional<long> ParseId(std::string_view text);
// A level as the player sees it, 1 to 10.
std::optional<int> ParseLevel(std::string_view text);
// A leaderboard's length, 1 to kMaxBoardLimit.
std::optional<int> ParseLimit(std::string_view text);

// What a submitted replay says of itself; the workers check that it is so.
struct Submission {
    int level = 0;        // 1..10
    double seconds = 0;   // game time of the attempt
    std::string problem;  // why it is not taken, empty when it is
};
// Reads a replay file's text as a submission: a file this game can read whole.
Submission ReadSubmission(std::string_view body);

}  // namespace server
