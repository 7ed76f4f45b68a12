// Rate limits on a clock the test moves: a burst, then one request per refill interval, each key
// on its own.
#include <gtest/gtest.h>

#include "server/RateLimit.h"

namespace {

struct FakeClock {
    double now = 1000;
    server::RateLimit::Clock Get() {
        return [this] { return now; };
    }
};

TEST(RateLimitTest, BurstThenOnePerInterval) {
    FakeClock clock;
    server::RateLimit limit(60, 3, 100, clock.Get());  // one a second, three at once
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.Allow("a")) << i;
    EXPECT_FALSE(limit.Allow("a"));
    EXPECT_EQ(limit.RetryAfter("a"), 1);
    clock.now += 0.5;
    EXPECT_FALSE(limit.Allow("a"));
    clock.now += 0.5;
    EXPECT_TRUE(limit.Allow("a"));
    EXPECT_FALSE(limit.Allow("a"));
    // Idle for long, the bucket fills up to its burst and no further.
    clock.now += 3600;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.Allow("a")) << i;
    EXPECT_FALSE(limit.Allow("a"));
}

TEST(RateLimitTest, KeysAreLimitedApart) {
    FakeClock clock;
    server::RateLimit limit(6, 1, 100, clock.Get());  // one every 10 s
    EXPECT_TRUE(limit.Allow("127.0.0.1"));
    EXPECT_FALSE(limit.Allow("127.0.0.1"));
    EXPECT_TRUE(limit.Allow("127.0.0.2"));
    EXPECT_EQ(limit.RetryAfter("127.0.0.1"), 10);
    clock.now += 4;
    EXPECT_EQ(limit.RetryAfter("127.0.0.1"), 6);
}

TEST(RateLimitTest, ForgettingIdleKeysGivesNoExtraRequests) {
    FakeClock clock;
    server::RateLimit limit(60, 1, 2, clock.Get());
    EXPECT_TRUE(limit.Allow("a"));
    EXPECT_TRUE(limit.Allow("b"));
    EXPECT_TRUE(limit.Allow("c"));  // the table is full; none is idle long enough to go
    EXPECT_FALSE(limit.Allow("a")) << "a busy key was forgotten";
    clock.now += 2;
    EXPECT_TRUE(limit.Allow("d"));  // now the idle ones go
    EXPECT_TRUE(limit.Allow("a"));
}

}  // namespace
