/*
 * Reads JSON objects strictly. Each typed read of Fields goes through Get, which demands the key
 * and records it; the read then checks type and limits, and Finish refuses keys nobody read.
 * Failures are thrown as DataError with the JSON path of the culprit, and Describe turns one into
 * a line of text.
 */
#include "game/content/JsonFields.h"

#include <sstream>

#include "game/json/JsonText.h"

namespace game::content::data {

namespace {

// Stream output drops trailing zeros: 5000 shows as "5000", where std::to_string would give
// "5000.000000".
std::string Shown(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Range(double min, double max) {
    return "between " + Shown(min) + " and " + Shown(max);
}

std::string TypeName(const nlohmann::json& value) {
    if (value.is_number()) return "a number";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return std::string("a ") + value.type_name();
}

}  // namespace

Fields::Fields(const nlohmann::json& value, std::string path)
    : value_(value), path_(std::move(path)) {
    // The root object has an empty path, shown as "/" so that the message still names a place.
    if (!value_.is_object())
        throw DataError(path_.empty() ? "/" : path_, "must be an object, got " + TypeName(value_));
}

// Does not record the key: a caller that finds an optional field must still read it, or Finish
// will refuse it.
bool Fields::Has(std::string_view key) const {
    return value_.find(key) != value_.end();
}

std::string Fields::PathOf(std::string_view key) const {
    return path_ + "/" + json::PointerKey(key);
}

const nlohmann::json& Fields::Get(std::string_view key) {
    auto it = value_.find(key);
    if (it == value_.end()) throw DataError(PathOf(key), "missing field");
    // Recorded before the type is checked; this is what Finish compares against.
    read_.emplace(key);
    return *it;
}

float CheckedNumber(const nlohmann::json& value, const std::string& path, double min, double max) {
    if (!value.is_number()) throw DataError(path, "must be a number, got " + TypeName(value));
    const double number = value.get<double>();
    // Both ends are allowed. Written as a negation so that NaN, which fails every comparison, is
    // refused too. The test runs on the double, before it is narrowed to float.
    if (!(number >= min && number <= max))
        throw DataError(path, "must be " + Range(min, max) + ", got " + Shown(number));
    return static_cast<float>(number);
}

float Fields::Number(std::string_view key, double min, double max) {
    return CheckedNumber(Get(key), PathOf(key), min, max);
}

int Fields::Integer(std::string_view key, int min, int max) {
    const nlohmann::json& value = Get(key);
    // A number written with a decimal point, such as 3.0, does not count as whole.
    if (!value.is_number_integer())
        throw DataError(PathOf(key), "must be a whole number, got " + TypeName(value));
    // A double holds every int exactly, and a huge value is refused by the range test before the
    // cast could overflow.
    const double number = value.get<double>();
    if (!(number >= min && number <= max))
        throw DataError(PathOf(key), "must be " + Range(min, max) + ", got " + Shown(number));
    return static_cast<int>(number);
}

std::string Fields::Text(std::string_view key) {
    const nlohmann::json& value = Get(key);
    if (!value.is_string())
        throw DataError(PathOf(key), "must be a string, got " + TypeName(value));
    std::string text = value.get<std::string>();
    if (text.empty()) throw DataError(PathOf(key), "must not be empty");
    return text;
}

// The match is exact, upper and lower case included. The set is sorted, so the error lists the
// choices alphabetically.
std::string Fields::Choice(std::string_view key,
                           const std::set<std::string, std::less<>>& choices) {
    const std::string text = Text(key);
    if (choices.count(text)) return text;
    std::string list;
    for (const std::string& choice : choices) list += (list.empty() ? "" : ", ") + choice;
    throw DataError(PathOf(key), "must be one of " + list + ", got \"" + text + "\"");
}

// One pair of limits serves all three components. An error points at the component:
// "/spawn/position/1" is the y value.
engine::Vector3 Fields::Vector(std::string_view key, double min, double max) {
    const nlohmann::json& value = Get(key);
    if (!value.is_array() || value.size() != 3)
        throw DataError(PathOf(key), "must be an array of three numbers [x, y, z]");
    const std::string path = PathOf(key);
    return {CheckedNumber(value[0], path + "/0", min, max),
            CheckedNumber(value[1], path + "/1", min, max),
            CheckedNumber(value[2], path + "/2", min, max)};
}

const nlohmann::json& Fields::Object(std::string_view key) {
    const nlohmann::json& value = Get(key);
    if (!value.is_object())
        throw DataError(PathOf(key), "must be an object, got " + TypeName(value));
    return value;
}

// Marks the key as read here; the returned Fields tracks the inner keys and needs its own Finish.
Fields Fields::Nested(std::string_view key) {
    return Fields(Object(key), PathOf(key));
}

const nlohmann::json& Fields::Array(std::string_view key, std::size_t minSize,
                                    std::size_t maxSize) {
    const nlohmann::json& value = Get(key);
    if (!value.is_array()) throw DataError(PathOf(key), "must be an array, got " + TypeName(value));
    if (value.size() < minSize || value.size() > maxSize) {
        // Equal limits read better as "exactly 3" than as "between 3 and 3".
        const std::string count =
            minSize == maxSize ? "exactly " + std::to_string(minSize)
                               : Range(static_cast<double>(minSize), static_cast<double>(maxSize));
        throw DataError(PathOf(key),
                        "must hold " + count + " entries, got " + std::to_string(value.size()));
    }
    return value;
}

// Call after the last read, optional fields included. It catches misspelt optional keys, which
// would otherwise be passed over in silence.
void Fields::Finish() const {
    for (auto it = value_.begin(); it != value_.end(); ++it)
        if (!read_.count(it.key())) throw DataError(PathOf(it.key()), "unknown field");
}

nlohmann::json ParseDocument(std::string_view text) {
    nlohmann::json document;
    json::ParseError error;
    if (!json::Parse(text, document, error))
        throw DataError(error.pointer.empty() ? "/" : error.pointer, error.reason);
    return document;
}

// For example "level01.json: /spawn/yaw: missing field".
std::string Describe(const std::string& file, const DataError& error) {
    return file + ": " + error.path() + ": " + error.what();
}

}  // namespace game::content::data
