// Replays every input the fuzzer ever broke the parser with (fuzz/crashes/), and the fuzzer's
// seeds, through the same properties the fuzz target checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/ScriptProperties.h"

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

}  // namespace
}  // namespace runner
