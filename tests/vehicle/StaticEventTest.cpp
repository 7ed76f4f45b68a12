/*
 * Checks the event's list of callbacks: the calling order, removal by the id that Add returned,
 * changes made from inside a callback, and use from several threads at once.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "game/vehicle/StaticEvent.h"

namespace {

using game::StaticEvent;

TEST(StaticEventTest, CallsItsCallbacksInOrderUntilRemoved) {
    StaticEvent<int> event;
    EXPECT_FALSE(event.HasSubscribers());
    event.Invoke(1);  // nobody listens: nothing happens
    std::vector<int> calls;
    const auto first = event.Add([&](int v) { calls.push_back(v); });
    event.Add([&](int v) { calls.push_back(10 * v); });
    EXPECT_TRUE(event.HasSubscribers());
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{2, 20}));
    event.Remove(first);
    event.Remove(12345);  // unknown: nothing changes
    event.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{2, 20, 30}));
    EXPECT_EQ(event.subscriberCount(), 1);
}

TEST(StaticEventTest, ACallbackMayChangeTheListWhileItIsBeingCalled) {
    StaticEvent<> event;
    int calls = 0;
    // Declared before Add because the callback reads it by reference when it runs, by which time
    // it holds the real id.
    StaticEvent<>::Id self = 0;
    self = event.Add([&] {
        ++calls;
        event.Remove(self);
        event.Add([&] { ++calls; });  // first called next time
    });
    event.Invoke();
    // A callback added during a call waits for the next one; otherwise this would already be 2.
    EXPECT_EQ(calls, 1);
    event.Invoke();
    EXPECT_EQ(calls, 2);
}

TEST(StaticEventTest, SubscriptionsFromManyThreadsAreNeverLost) {
    StaticEvent<> event;
    constexpr int kThreads = 8, kEach = 300;
    // Sized up front, so each thread appends only to its own inner list.
    std::vector<std::vector<StaticEvent<>::Id>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                ids[static_cast<std::size_t>(t)].push_back(event.Add([] {}));
            // Each thread takes back every other one of its own while the others still add.
            for (int i = 0; i < kEach; i += 2)
                event.Remove(ids[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)]);
        });
    for (auto& thread : threads) thread.join();
    // 8 * 300 = 2400 were added and half removed, leaving 1200.
    EXPECT_EQ(event.subscriberCount(), kThreads * kEach / 2);
}

}  // namespace
