// Replays every input the fuzzer ever broke the parser with (fuzz/crashes/), and the fuzzer's
// seeds, through the same properties the fuzz target checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../../fuzz/ScriptProperties.h"
#include "runner/Session.h"

namespace runner {
namespace {

// The fuzz folder, found from this source file so no build setting is needed.
std::filesystem::path FuzzDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz";
}

std::vector<std::filesystem::path> InputsIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().filename() != "README.md") {
            inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReplayFolder(const std::filesystem::path& dir) {
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    const ParseOptions anyKey;
    const ParseOptions keyTable = fuzz::KeyTableOptions();
    for (const auto& path : InputsIn(dir)) {
        SCOPED_TRACE(path.string());
        const std::string text = ReadAll(path);
        EXPECT_EQ(fuzz::CheckProperties(text, anyKey), "");
        EXPECT_EQ(fuzz::CheckProperties(text, keyTable), "");
    }
}

TEST(ScriptFuzzCasesTest, CrashInputsKeepTheProperties) {
    ReplayFolder(FuzzDir() / "crashes");
}

TEST(ScriptFuzzCasesTest, SeedInputsKeepTheProperties) {
    const auto dir = FuzzDir() / "corpus-seed";
    ReplayFolder(dir);
    EXPECT_GE(InputsIn(dir).size(), 3u);
}

// The fuzzer builds its inputs from the dictionary's words: every word of every command, and
// every name the game's layers give pedals, on-screen controls and networks, must be there.
TEST(ScriptFuzzCasesTest, DictionaryHoldsEveryCommandWordAndName) {
    std::vector<std::string> words;
    std::istringstream dict(ReadAll(FuzzDir() / "script.dict"));
    for (std::string line; std::getline(dict, line);) {
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            words.push_back(line.substr(1, line.size() - 2));
    }
    const auto has = [&](const std::string& word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    for (const std::string& name : CommandNames()) {
        std::istringstream split(name);
        for (std::string word; split >> word;) EXPECT_TRUE(has(word)) << word << " of " << name;
    }
    const ParseOptions names = ScriptNames();
    for (const auto* list : {&names.pedals, &names.touchControls, &names.networks}) {
        for (const std::string& name : *list) EXPECT_TRUE(has(name)) << name;
    }
}

}  // namespace
}  // namespace runner
