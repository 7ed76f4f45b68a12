// Behaviour every Prefs implementation shares, run against each of them. For SqlitePrefs every
// check is repeated after reopening the file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "PrefsTestSupport.h"
#include "engine/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {
namespace {

using namespace std::string_literals;

// The parameter of the whole suite: each test below runs once for each value.
enum class Backend { Memory, Sqlite };

// Serves both as the suffix of the test names and as the text printed for the parameter.
const char* Name(Backend backend) {
    return backend == Backend::Memory ? "Memory" : "Sqlite";
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Backend.
void PrintTo(Backend backend, std::ostream* out) {
    *out << Name(backend);
}

// Each test starts with a store from Make, fills it, and hands its checks to
// CheckNowAndAfterReopen.
class PrefsContractTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { prefs_ = Make(); }

    // For SQLite each call opens the same path in the test's folder, so a second call reads what
    // the first store wrote. For memory it gives a new, empty store, which is why reopening is
    // skipped there.
    std::unique_ptr<Prefs> Make() {
        if (GetParam() == Backend::Memory) return std::make_unique<MemoryPrefs>();
        return std::make_unique<SqlitePrefs>(folder_.File("prefs.db"), log_);
    }

    // Runs check on the live store and, where there is a file, on the store read back from it.
    template <class Check>
    void CheckNowAndAfterReopen(Check check) {
        check(*prefs_);
        if (GetParam() == Backend::Memory) return;
        // The old store has to go first. Assigning Make() directly would open the file a second
        // time while the first store still had it open. No Flush comes before this, so destroying
        // a store must be enough to keep its writes.
        prefs_.reset();
        prefs_ = Make();
        check(*prefs_);
        // Reopening and reading must also log nothing. The message is built only on failure, so
        // front() is not called on an empty list.
        EXPECT_TRUE(capture_.lines().empty()) << capture_.lines().front().text;
    }

    // Members are destroyed in reverse order: the store goes first, then the log it was given, and
    // the folder with its file last.
    TempFolder folder_;
    Log log_;
    CaptureSink& capture_ = log_.AddSink<CaptureSink>();
    std::unique_ptr<Prefs> prefs_;
};

// Tells -0 from +0, which == does not.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

TEST_P(PrefsContractTest, IntsRoundTrip) {
    const std::vector<int> values = {
        0, 1, -1, 42, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (std::size_t i = 0; i < values.size(); ++i)
        prefs_->SetInt("int" + std::to_string(i), values[i]);
    // The default of 7 is not among the values, so a lost key cannot pass for a stored one.
    CheckNowAndAfterReopen([&](Prefs& prefs) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(prefs.GetInt("int" + std::to_string(i), 7), values[i]) << i;
        }
    });
}

TEST_P(PrefsContractTest, FloatsRoundTripBitForBit) {
    using Limits = std::numeric_limits<float>;
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       -2.5f,
                                       Limits::min(),
                                       Limits::max(),
                                       Limits::lowest(),
                                       Limits::denorm_min(),
                                       Limits::infinity(),
                                       -Limits::infinity()};
    for (std::size_t i = 0; i < values.size(); ++i)
        prefs_->SetFloat("float" + std::to_string(i), values[i]);
    // Kept out of the list because only its being a NaN is checked, not its exact bits.
    prefs_->SetFloat("nan", Limits::quiet_NaN());
    CheckNowAndAfterReopen([&](Prefs& prefs) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(Bits(prefs.GetFloat("float" + std::to_string(i), 7.0f)), Bits(values[i]))
                << values[i];
        }
        EXPECT_TRUE(std::isnan(prefs.GetFloat("nan", 7.0f)));
    });
}

TEST_P(PrefsContractTest, StringsRoundTripByteForByte) {
    // The s suffix keeps the text after the embedded nul, where a plain literal would end. The
    // text with quotes and SQL must come back as mere data.
    const std::vector<std::string> values = {
        "",
        "Bus 7",
        "Ünïcødé 🚌",
        "nul\0inside"s,
        "'); DROP TABLE prefs; --",
        std::string(100000, 'x'),
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        prefs_->SetString("s" + std::to_string(i), values[i]);
    CheckNowAndAfterReopen([&](Prefs& prefs) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The default differs from the stored empty string, so an empty value is told apart
            // from a missing key.
            EXPECT_EQ(prefs.GetString("s" + std::to_string(i), "default"), values[i]) << i;
        }
    });
}

// Keys that differ only in case, a trailing space or what follows a nul are different keys, and
// the empty key is a valid one.
TEST_P(PrefsContractTest, KeysAreExactBytes) {
    const std::vector<std::string> keys = {
        "",
        "a",
        "A",
        "a ",
        "a\0b"s,
        "ключ",
        "level.3.best",
        "x' OR '1'='1",
        "'); DROP TABLE prefs; --",
    };
    // Each key gets its own number. If "a" and "A" were the same key, the later 102 would replace
    // 101 and the check of "a" would fail.
    for (std::size_t i = 0; i < keys.size(); ++i)
        prefs_->SetInt(keys[i], static_cast<int>(i) + 100);
    CheckNowAndAfterReopen([&](Prefs& prefs) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(prefs.HasKey(keys[i])) << i;
            EXPECT_EQ(prefs.GetInt(keys[i], -1), static_cast<int>(i) + 100) << i;
        }
        // Lies between the stored "a" and "a\0b". It would be found if keys were cut at the nul or
        // matched by prefix.
        EXPECT_FALSE(prefs.HasKey("a\0"s));
    });
}

TEST_P(PrefsContractTest, AbsentKeysReadAsTheDefault) {
    // Makes sure the store is not simply empty.
    prefs_->SetInt("present", 1);
    CheckNowAndAfterReopen([&](Prefs& prefs) {
        // On SQLite this runs again after the reads below, so it also shows that reading with a
        // default does not store the key.
        EXPECT_FALSE(prefs.HasKey("absent"));
        EXPECT_EQ(prefs.GetInt("absent"), 0);
        EXPECT_EQ(prefs.GetInt("absent", -5), -5);
        EXPECT_EQ(Bits(prefs.GetFloat("absent")), Bits(0.0f));
        EXPECT_EQ(prefs.GetFloat("absent", 2.5f), 2.5f);
        EXPECT_EQ(prefs.GetString("absent"), "");
        EXPECT_EQ(prefs.GetString("absent", "none"), "none");
    });
}

// A key holds one value of one type; reading it as another type converts it where that is exact
// and gives the default where it is not.
TEST_P(PrefsContractTest, ReadingAnotherTypeConvertsOnlyWhereExact) {
    using Value = std::variant<int, float, std::string>;
    struct Case {
        const char* key;
        Value stored;
        // Its type also decides which getter the check calls.
        Value read;  // the type asked for, and the value read; the default when it is -1
    };
    // 16777216 is 2^24. The next int, 16777217, has no float of its own, so it gives the default
    // instead of a rounded value. 3e9 is beyond the largest int, 2147483647, and 1e300 beyond the
    // largest float. Text turns into a number where it fits exactly, but numbers do not turn into
    // text.
    const Case cases[] = {
        {"float as int", 5000.0f, 5000},
        {"negative float as int", -3.0f, -3},
        {"fraction as int", 5000.5f, -1},
        {"float past the ints", 3e9f, -1},
        {"infinity as int", std::numeric_limits<float>::infinity(), -1},
        {"nan as int", std::numeric_limits<float>::quiet_NaN(), -1},
        {"text as int", "5000"s, 5000},
        {"text with exponent as int", "5e3"s, 5000},
        {"text with fraction as int", "12.5"s, -1},
        {"text with space as int", " 12"s, -1},
        {"text with sign as int", "+12"s, -1},
        {"hex text as int", "0x10"s, -1},
        {"word as int", "many"s, -1},
        {"empty text as int", ""s, -1},
        {"text past the ints", "2147483648"s, -1},
        {"int as float", 83, 83.0f},
        {"large exact int as float", 16777216, 16777216.0f},
        {"int without its float", 16777217, -1.0f},
        {"text as float", "83.5"s, 83.5f},
        {"text past the floats", "1e300"s, -1.0f},
        {"word as float", "fast"s, -1.0f},
        {"int as text", 12, "-1"s},
        {"float as text", 12.0f, "-1"s},
    };
    for (const Case& c : cases) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The branches must be if constexpr: the lambda is compiled for each type in the
                // variant, and SetInt with a string would not compile.
                if constexpr (std::is_same_v<T, int>) prefs_->SetInt(c.key, v);
                if constexpr (std::is_same_v<T, float>) prefs_->SetFloat(c.key, v);
                if constexpr (std::is_same_v<T, std::string>) prefs_->SetString(c.key, v);
            },
            c.stored);
    }
    auto check = [&](Prefs& prefs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            if (const int* i = std::get_if<int>(&c.read)) {
                EXPECT_EQ(prefs.GetInt(c.key, -1), *i);
            } else if (const float* f = std::get_if<float>(&c.read)) {
                EXPECT_EQ(prefs.GetFloat(c.key, -1.0f), *f);
            } else {
                EXPECT_EQ(prefs.GetString(c.key, "-1"), std::get<std::string>(c.read));
            }
            // Holds also where the conversion failed: the getter gave its default, yet the key is
            // there.
            EXPECT_TRUE(prefs.HasKey(c.key));
        }
    };
    check(*prefs_);
    if (GetParam() == Backend::Memory) return;
    // Reopens by hand in the same order as CheckNowAndAfterReopen, but without requiring an empty
    // log.
    prefs_.reset();
    prefs_ = Make();
    check(*prefs_);
}

// Goes from int to text and from text to float. A store that kept one slot per type could still
// pass the live reads, but each key here is read as the type written last.
TEST_P(PrefsContractTest, WritingAnotherTypeReplacesTheValue) {
    prefs_->SetInt("volume", 80);
    prefs_->SetString("volume", "loud");
    prefs_->SetString("name", "Ada");
    prefs_->SetFloat("name", 0.5f);
    CheckNowAndAfterReopen([&](Prefs& prefs) {
        EXPECT_EQ(prefs.GetString("volume"), "loud");
        EXPECT_EQ(prefs.GetFloat("name"), 0.5f);
    });
}

TEST_P(PrefsContractTest, LatestWriteWins) {
    prefs_->SetInt("coins", 1);
    // Puts a write before the flush and two after it, so the final value has to replace both a
    // flushed one and a later one.
    prefs_->Flush();
    prefs_->SetInt("coins", 2);
    prefs_->SetInt("coins", 3);
    CheckNowAndAfterReopen([&](Prefs& prefs) { EXPECT_EQ(prefs.GetInt("coins"), 3); });
}

// A new implementation joins by getting a Backend value here, a name in Name and a branch in Make.
INSTANTIATE_TEST_SUITE_P(Backends, PrefsContractTest,
                         ::testing::Values(Backend::Memory, Backend::Sqlite),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace engine
