/*
 * Writes small JSON files, loads them through game::LoadAdSettings and checks either the parsed
 * settings or the error text. A successful load keeps the default of each field the file leaves
 * out; a refused one reports the path, then the field where there is one, then the reason. The
 * files share one folder that is not emptied afterwards, so a rerun overwrites them, and
 * "missing.json" must never be written there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/ads/AdSettings.h"

namespace {

// Writes `text` to a file of its own under the test folder and loads it.
struct AdSettingsTest : ::testing::Test {
    // Runs for each test's own fixture object. create_directories accepts a folder that already
    // exists, so later tests reuse it.
    std::filesystem::path dir = [] {
        const char* tmp = std::getenv("BUSGAME_TEST_TMP");
        auto path = std::filesystem::path(tmp ? tmp : "/tmp") / "ad-settings";
        std::filesystem::create_directories(path);
        return path;
    }();
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = (dir / name).string();
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the caller loads it.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(AdSettingsTest, ReadsEveryFieldAndKeepsDefaultsForTheRest) {
    // The empty list and the delay of 0 are valid values and must replace the defaults, not count
    // as absent.
    const std::string path = Write("full.json", R"({
        "AdmobInterstialID": "unit-i", "AdmobRewardedID": "unit-r", "IronSourceID": "key",
        "FacebookInterstitialID": "fb-i", "FacebookRewardedID": "fb-r", "LumaID": "42",
        "RotationAdsList": [4, 1], "RotationVideoAdsList": [], "AdDelay": 0})");
    const game::AdSettingsResult full = game::LoadAdSettings(path);
    ASSERT_TRUE(full.ok()) << full.error;
    EXPECT_EQ(full.settings.AdmobInterstialID, "unit-i");
    EXPECT_EQ(full.settings.AdmobRewardedID, "unit-r");
    EXPECT_EQ(full.settings.IronSourceID, "key");
    EXPECT_EQ(full.settings.FacebookInterstitialID, "fb-i");
    EXPECT_EQ(full.settings.FacebookRewardedID, "fb-r");
    EXPECT_EQ(full.settings.LumaID, "42");
    EXPECT_EQ(full.settings.RotationAdsList, (std::vector<int>{4, 1}));
    EXPECT_TRUE(full.settings.RotationVideoAdsList.empty());
    EXPECT_EQ(full.settings.AdDelay, 0);

    // Only AdDelay is given, so both lists keep {1, 2, 3}: Facebook, code 4, is in neither default
    // rotation.
    const game::AdSettingsResult partial =
        game::LoadAdSettings(Write("partial.json", R"({"AdDelay": 45})"));
    ASSERT_TRUE(partial.ok()) << partial.error;
    EXPECT_EQ(partial.settings.AdDelay, 45);
    EXPECT_EQ(partial.settings.RotationAdsList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(partial.settings.RotationVideoAdsList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(partial.settings.LumaID, "1234567");
}

TEST_F(AdSettingsTest, ErrorsNameTheFileTheFieldAndTheReason) {
    struct Case {
        const char* name;
        const char* text;
        const char* error;  // after "PATH: "
    };
    // The number cases sit at the edges of integer types: 2147483648 is one past the largest
    // 32-bit int, 18446744073709551615 is the largest unsigned 64-bit value and would turn into -1
    // if read as signed, and 4294967297 cut to 32 bits would become code 1. List entries are
    // counted from 0, so in [4, 5] the bad 5 is entry 1. The accepted key is spelled
    // AdmobInterstialID; the usual spelling is refused as unknown.
    const Case cases[] = {
        {"delay.json", R"({"AdDelay": -1})",
         "AdDelay: must be a whole number of seconds from 0 to 2147483647, got -1"},
        {"delay-text.json", R"({"AdDelay": "30"})",
         "AdDelay: must be a whole number of seconds from 0 to 2147483647, got \"30\""},
        {"delay-float.json", R"({"AdDelay": 2.5})",
         "AdDelay: must be a whole number of seconds from 0 to 2147483647, got 2.5"},
        {"delay-past-int.json", R"({"AdDelay": 2147483648})",
         "AdDelay: must be a whole number of seconds from 0 to 2147483647, got 2147483648"},
        {"delay-past-64-bits.json", R"({"AdDelay": 18446744073709551615})",
         "AdDelay: must be a whole number of seconds from 0 to 2147483647, got "
         "18446744073709551615"},
        {"delay-huge.json", R"({"AdDelay": 1e30})",
         "AdDelay: must be a whole number of seconds from 0 to 2147483647, got 1e+30"},
        {"list.json", R"({"RotationAdsList": 1})",
         "RotationAdsList: must be a list of rotation codes (1 AdMob, 2 ironSource, 3 Luma, 4 "
         "Facebook)"},
        {"list-entry.json", R"({"RotationVideoAdsList": [1, "2"]})",
         "RotationVideoAdsList: entry 1 must be a rotation code from 1 to 4, got \"2\""},
        {"list-zero.json", R"({"RotationAdsList": [0]})",
         "RotationAdsList: entry 0 must be a rotation code from 1 to 4, got 0"},
        {"list-five.json", R"({"RotationVideoAdsList": [4, 5]})",
         "RotationVideoAdsList: entry 1 must be a rotation code from 1 to 4, got 5"},
        {"list-negative.json", R"({"RotationAdsList": [-2]})",
         "RotationAdsList: entry 0 must be a rotation code from 1 to 4, got -2"},
        // Past 32 bits it must not wrap round to a valid code.
        {"list-wraps.json", R"({"RotationAdsList": [4294967297]})",
         "RotationAdsList: entry 0 must be a rotation code from 1 to 4, got 4294967297"},
        {"id.json", R"({"IronSourceID": 7})", "IronSourceID: must be a string"},
        {"id-empty.json", R"({"LumaID": ""})", "LumaID: must not be empty"},
        {"typo.json", R"({"AdmobInterstitialID": "x"})",
         "AdmobInterstitialID: unknown setting (known: AdmobInterstialID, AdmobRewardedID, "
         "IronSourceID, FacebookInterstitialID, FacebookRewardedID, LumaID, RotationAdsList, "
         "RotationVideoAdsList, AdDelay)"},
        {"twice.json", R"({"AdDelay": 5, "LumaID": "9", "AdDelay": 6})",
         "AdDelay: key given twice in one object"},
        {"array.json", "[1, 2]", "must hold one JSON object of settings"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.text);
        // The expected text is never empty, so a file that loads without complaint fails here too.
        EXPECT_EQ(game::LoadAdSettings(path).error, path + ": " + c.error) << c.name;
    }
    const std::string broken = Write("broken.json", "{\"AdDelay\": ");
    // rfind with position 0 can match only at the very start, so the check fixes the beginning of
    // the message and leaves the parser's further wording open.
    EXPECT_EQ(game::LoadAdSettings(broken).error.rfind(
                  broken + ": not valid JSON: parse error at line 1", 0),
              0u)
        << game::LoadAdSettings(broken).error;
    const std::string missing = (dir / "missing.json").string();
    EXPECT_EQ(game::LoadAdSettings(missing).error, missing + ": cannot be read");
    // Refused by its size, before it is read.
    const std::string huge = Write("huge.json", "{}" + std::string(16 * 1024 * 1024, ' '));
    EXPECT_EQ(game::LoadAdSettings(huge).error,
              huge + ": is 16777218 bytes, more than the 16777216 (16 MiB) a data file may hold");
}

}  // namespace
