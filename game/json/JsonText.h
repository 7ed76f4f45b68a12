#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// Reading the JSON files the game is given (courses, buses, ad settings) the one strict way.
namespace game::json {

// Far above any course, bus or settings file; a file past it is refused before it is read.
inline constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

// A key as a step of a JSON pointer: '~' and '/' escaped.
std::string PointerKey(std::string_view key);

// Reads the whole regular file at path into text. Returns why it cannot, or empty.
std::string ReadFile(const std::string& path, std::string& text);

struct ParseError {
    std::string pointer;  // JSON pointer of the faulty key, empty for the document as a whole
    std::string reason;
};

// Parses text into document. A syntax error, or a key given twice in one object (readers differ
// on which of the two counts, so neither may), fills error and returns false.
bool Parse(std::string_view text, nlohmann::json& document, ParseError& error);

}  // namespace game::json
