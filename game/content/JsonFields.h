#pragma once

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace game::content::data {

// A value in a data file that cannot be used: where it is (a JSON pointer) and why.
class DataError : public std::runtime_error {
public:
    DataError(std::string path, const std::string& reason)
        : std::runtime_error(reason), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One JSON object of a data file, read field by field. Every read checks presence, type and
// range and throws a DataError naming the field; Finish() then refuses the fields nobody read,
// so that a misspelt name is an error rather than a silently ignored value.
class Fields {
public:
    Fields(const nlohmann::json& value, std::string path);

    bool Has(std::string_view key) const;
    float Number(std::string_view key, double min, double max);
    int Integer(std::string_view key, int min, int max);
    std::string Text(std::string_view key);
    // One of `choices`, spelt exactly.
    std::string Choice(std::string_view key, const std::set<std::string, std::less<>>& choices);
    // A three-number array [x, y, z], each within [min, max].
    engine::Vector3 Vector(std::string_view key, double min, double max);
    // A nested object or array, for the caller to read; a missing one is an error.
    const nlohmann::json& Object(std::string_view key);
    const nlohmann::json& Array(std::string_view key, std::size_t minSize, std::size_t maxSize);
    // A nested object, read field by field at its own path.
    Fields Nested(std::string_view key);
    // The JSON pointer of a field of this object.
    std::string PathOf(std::string_view key) const;
    const std::string& path() const { return path_; }
    void Finish() const;

private:
    const nlohmann::json& Get(std::string_view key);

    const nlohmann::json& value_;
    std::string path_;
    std::set<std::string, std::less<>> read_;
};

// A number checked against [min, max] at `path`.
float CheckedNumber(const nlohmann::json& value, const std::string& path, double min, double max);

// Parses a whole data file; a syntax error is a DataError at the document's root that says
// where in the text it is, a key given twice one at that key.
nlohmann::json ParseDocument(std::string_view text);

// "FILE: PATH: REASON", the form every refused data file is reported in.
std::string Describe(const std::string& file, const DataError& error);

// Reads a whole data file's text into `value` with `read`, which takes the parsed document; a
// refused file leaves `value` alone and gives its Describe line, an accepted one "".
template <class Value, class Read>
std::string ReadDocument(std::string_view text, const std::string& file, Read read, Value& value) {
    try {
        value = read(ParseDocument(text));
    } catch (const DataError& e) {
        return Describe(file, e);
    }
    return {};
}

}  // namespace game::content::data
