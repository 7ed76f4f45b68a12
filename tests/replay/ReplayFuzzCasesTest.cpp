// The replay fuzzer's seeds hold its properties and are replays this game reads, so the fuzzer
// starts from files of today's format.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../fuzz/ReplayProperties.h"

namespace {

std::filesystem::path SeedDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" /
           "replay-seed";
}

TEST(ReplayFuzzCasesTest, EverySeedIsAReplayThatKeepsTheProperties) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SeedDir())) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(replay::CheckReplayProperties(text), "") << entry.path();
        const replay::ParseResult read = replay::Parse(text);
        EXPECT_TRUE(read.ok()) << entry.path() << ": " << read.error;
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace
