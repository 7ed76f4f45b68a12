// Stored ints from an older or edited store are held to their range, said once, and left in the
// store until the game writes them; coin arithmetic saturates instead of wrapping.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/flow/Keys.h"

namespace {

namespace keys = game::keys;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// An absent key reads as 0 without a warning, so absence is not treated as out of range. The
// bounds differ by key: 10 is held to 9 for SelectLevel but is a legal Unlock_Levels.
TEST(StoredValues, ReadInRangeClampsAndSaysOnceWhatItUsedInstead) {
    struct Case {
        const keys::StoredRange& range;
        std::optional<int> stored;  // none: the key is absent
        int used;
        const char* warning;  // none when the stored value is in range
    };
    const Case cases[] = {
        {keys::SelectLevelRange, std::nullopt, 0, nullptr},
        {keys::SelectLevelRange, 9, 9, nullptr},
        {keys::SelectLevelRange, 10, 9, "Stored SelectLevel 10 is outside 0 to 9: using 9"},
        {keys::SelectLevelRange, -1, 0, "Stored SelectLevel -1 is outside 0 to 9: using 0"},
        {keys::SelectBusRange, 12, 11, "Stored SelectBus 12 is outside 0 to 11: using 11"},
        {keys::SelectBusRange, kMin, 0, "Stored SelectBus -2147483648 is outside 0 to 11: using 0"},
        {keys::UnlockLevelsRange, 10, 10, nullptr},
        {keys::UnlockLevelsRange, kMax, 10,
         "Stored Unlock_Levels 2147483647 is outside 0 to 10: using 10"},
        {keys::UnlockLevelsRange, -1, 0, "Stored Unlock_Levels -1 is outside 0 to 10: using 0"},
        {keys::TotalCoinsRange, kMax, kMax, nullptr},
        {keys::TotalCoinsRange, -5, 0, "Stored Total_Coins -5 is outside 0 to 2147483647: using 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range.key) + " " +
                     (c.stored ? std::to_string(*c.stored) : "absent"));
        // A fresh store and log for each case: a key or a warning left from the case before would
        // upset the absent case and the line count.
        engine::MemoryPrefs prefs;
        if (c.stored) prefs.SetInt(c.range.key, *c.stored);
        engine::Log log;
        const engine::CaptureSink& capture = log.AddSink<engine::CaptureSink>();
        EXPECT_EQ(keys::ReadInRange(prefs, c.range, log), c.used);
        // Reading without a log must give the same value. Both reads come before the count below,
        // so the single line expected covers the two together.
        EXPECT_EQ(keys::ReadInRange(prefs, c.range), c.used);
        if (c.warning) {
            // Stops the test here when the count is wrong, since the next lines index the first
            // entry.
            ASSERT_EQ(capture.lines().size(), 1u);
            EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Warning);
            EXPECT_EQ(capture.lines()[0].text, c.warning);
        } else {
            EXPECT_TRUE(capture.lines().empty());
        }
        // A read must not create the key either: the absent case still has to be absent after two
        // reads.
        EXPECT_EQ(prefs.HasKey(c.range.key), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(prefs.GetInt(c.range.key), *c.stored) << "rewritten on a read";
        }
    }
}

// Overflow is tried at both ends: kMax - 100 plus 720 would pass the maximum by 620 and gives
// kMax, and -1 plus kMin would fall one below the minimum and gives kMin. Opposite extremes do not
// overflow, so kMax plus kMin must be exactly -1.
TEST(StoredValues, CoinArithmeticSaturatesInBothDirections) {
    const struct {
        int balance, amount, result;
    } cases[] = {
        {0, 350, 350},           {1000, -400, 600},  {kMax - 100, 720, kMax}, {kMax, kMax, kMax},
        {kMin + 10, -720, kMin}, {kMin, kMin, kMin}, {-1, kMin, kMin},        {kMax, kMin, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys::AddCoins(c.balance, c.amount), c.result) << c.balance << " + " << c.amount;
}

}  // namespace
