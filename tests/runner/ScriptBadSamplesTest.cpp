// Every sample in tests/scenarios/bad/ is refused with the line and reason its first line names:
//   # expect-error: LINE: REASON

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Script.h"

namespace runner {
namespace {

// Two folders up from this source file is tests/, so the sources must still lie where they were
// compiled.
std::filesystem::path BadSamplesDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "scenarios" / "bad";
}

TEST(ScriptBadSamplesTest, EachSampleIsRefusedAsItsHeaderSays) {
    const auto dir = BadSamplesDir();
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    std::vector<std::filesystem::path> samples;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".script") samples.push_back(entry.path());
    }
    std::sort(samples.begin(), samples.end());
    // Without this an empty folder would pass, as the loop below would check nothing.
    ASSERT_FALSE(samples.empty());

    constexpr std::string_view kHeader = "# expect-error: ";
    for (const auto& path : samples) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path);
        std::string header;
        std::getline(in, header);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A failure here ends the whole test, leaving later samples unchecked.
        ASSERT_EQ(header.rfind(kHeader, 0), 0u) << "first line must be: " << kHeader;
        const std::string expected = header.substr(kHeader.size());

        const ScriptResult result = LoadScriptFile(path.string());
        const auto* error = std::get_if<ScriptError>(&result);
        ASSERT_NE(error, nullptr) << "the sample parsed";
        EXPECT_EQ(std::to_string(error->line) + ": " + error->reason, expected);
        EXPECT_EQ(error->file, path.string());
    }
}

}  // namespace
}  // namespace runner
