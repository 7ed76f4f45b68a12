#include "game/json/JsonText.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

namespace game::json {

namespace {

using Json = nlohmann::json;

// Walks a document that is known to parse, tracking where it is, and stops at the first key an
// object has already seen.
class DuplicateKeyFinder : public nlohmann::json_sax<Json> {
public:
    const std::string& pointer() const { return pointer_; }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        levels_.push_back({true, {}, {}, 0});
        return true;
    }
    bool key(string_t& key) override {
        Level& level = levels_.back();
        level.key = key;
        if (level.keys.insert(key).second) return true;
        pointer_ = Here();
        return false;
    }
    bool end_object() override { return End(); }
    bool start_array(std::size_t) override {
        levels_.push_back({false, {}, {}, 0});
        return true;
    }
    bool end_array() override { return End(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Level {
        bool object;
        std::set<std::string, std::less<>> keys;
        std::string key;    // the member being read, in an object
        std::size_t index;  // the element being read, in an array
    };

    // A value ends an element of the array around it.
    bool Value() {
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
        return true;
    }
    bool End() {
        levels_.pop_back();
        return Value();
    }
    std::string Here() const {
        std::string pointer;
        for (const Level& level : levels_)
            pointer += "/" + (level.object ? PointerKey(level.key) : std::to_string(level.index));
        return pointer;
    }

    std::vector<Level> levels_;
    std::string pointer_;
};

// The library's messages start with their own tag in brackets; the rest says where and why.
std::string WithoutTag(const std::string& what) {
    const std::size_t tagEnd = what.find("] ");
    return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

}  // namespace

std::string PointerKey(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string ReadFile(const std::string& path, std::string& text) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return "cannot be read";
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return "cannot be read";
    if (size > kMaxFileBytes) {
        return "is " + std::to_string(size) + " bytes, more than the " +
               std::to_string(kMaxFileBytes) + " (16 MiB) a data file may hold";
    }
    // Exactly the size found: a file that grows meanwhile cannot take more memory than that.
    std::ifstream in(path, std::ios::binary);
    text.resize(static_cast<std::size_t>(size));
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) return "cannot be read";
    return {};
}

bool Parse(std::string_view text, Json& document, ParseError& error) {
    try {
        document = Json::parse(text);
    } catch (const Json::exception& e) {
        // A syntax error, or a number too large for a double; the text says where.
        error = {"", "not valid JSON: " + WithoutTag(e.what())};
        return false;
    }
    DuplicateKeyFinder finder;
    if (Json::sax_parse(text, &finder)) return true;
    error = {finder.pointer(), "key given twice in one object"};
    return false;
}

}  // namespace game::json
