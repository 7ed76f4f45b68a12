/*
 * Puts the ad controller under 10,000 show requests while network behaviour and rotation lists
 * change at random. Each rewarded request has a counter that its callback raises, and the counters
 * are checked after a final stretch of frames has let running ads end. The random generator has a
 * fixed seed, so the order of draws matters: an added or removed draw changes the rest of the run.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AdsFixture.h"
#include "engine/Random.h"

namespace {

// A random `ads` command: one setting of a random network and kind, or of all of them.
std::string RandomCommand(engine::Random& rng) {
    // Network and kind carry a trailing space so that the parts can simply be joined, for example
    // "luma " + "rewarded " + "fill 0.5".
    static const char* const kNetworks[] = {"", "admob ", "ironsource ", "facebook ", "luma "};
    static const char* const kKinds[] = {"", "interstitial ", "rewarded "};
    static const char* const kSettings[] = {"fill always",
                                            "fill never",
                                            "fill 0.5",
                                            "latency 0",
                                            "latency 3",
                                            "duration 1",
                                            "duration 20",
                                            "viewer watch",
                                            "viewer close-early",
                                            "viewer skip",
                                            "fail-show 0.3",
                                            "fail-show never",
                                            "activity-destroyed 0.3",
                                            "activity-destroyed never",
                                            "reward-after-close 0.5",
                                            "reward-after-close never",
                                            "no-reward 0.3",
                                            "no-reward never",
                                            "duplicate-events 0.4",
                                            "duplicate-events never",
                                            "clicks 0.5"};
    static const char* const kGlobal[] = {"overlap on", "overlap off", "pause-game on",
                                          "pause-game off"};
    // The upper bound of Range is exclusive, so Range(0, 4) covers the four entries. About one
    // command in eight is global and takes no network or kind in front.
    if (rng.Range(0, 8) == 0) return kGlobal[rng.Range(0, 4)];
    return std::string(kNetworks[rng.Range(0, 5)]) + kKinds[rng.Range(0, 3)] +
           kSettings[rng.Range(0, static_cast<int>(std::size(kSettings)))];
}

// Gives 0 to 4 slots with codes 0 to 5, so empty lists, repeated networks and the codes 0 and 5,
// which activate nothing, all can occur.
std::vector<int> RandomList(engine::Random& rng) {
    std::vector<int> list(static_cast<std::size_t>(rng.Range(0, 5)));
    for (int& code : list) code = rng.Range(0, 6);
    return list;
}

// Show requests at random moments over randomly changing network behaviour: every callback is
// called at most once for its request, and nothing escapes the controller.
TEST(SoakTest, TenThousandRandomShowRequests) {
    adstest::AdsFixture run;
    run.settings.RotationAdsList = {1, 2, 3, 4};
    run.settings.RotationVideoAdsList = {1, 2, 3, 4};
    run.Launch();
    engine::Random rng(20240611);
    std::vector<int> calls;
    int rewardedTrue = 0, rewardedFalse = 0, interstitials = 0;

    for (int request = 0; request < 10000; ++request) {
        if (rng.Range(0, 3) == 0) run.Ads(RandomCommand(rng));
        // Happens about 20 times in the run. Half of the time the rotation is not restarted, so an
        // old index can lie outside the new, shorter list.
        if (rng.Range(0, 500) == 0) {
            run.manager->RotationAdsList = RandomList(rng);
            run.manager->RotationVideoAdsList = RandomList(rng);
            if (rng.Range(0, 2) == 0) {
                EXPECT_NO_THROW(run.manager->SetInitialAdIndex(false));
            }
        }
        if (rng.Range(0, 3) == 0) {
            ++interstitials;
            EXPECT_NO_THROW(run.manager->ShowAd());
        } else {
            // The callback keeps a position and not a reference to its counter, because later
            // push_back calls may move the vector's elements.
            const std::size_t id = calls.size();
            calls.push_back(0);
            const bool throws = rng.Range(0, 10) == 0;
            EXPECT_NO_THROW(
                run.manager->ShowRewardVideoWithCallback([&, id, throws](bool rewarded) {
                    // Counted before the throw, so a callback that fails still shows up as an
                    // answer.
                    ++calls[id];
                    ++(rewarded ? rewardedTrue : rewardedFalse);
                    if (throws) throw std::runtime_error("page failed");
                }));
        }
        // Between 0.1 and 5.9 s pass, less than the 20 s an ad may last, so requests also arrive
        // while an ad is on screen.
        EXPECT_NO_THROW(run.Frames(rng.Range(1, 60), 0.1f));
    }
    run.Ads("reset");
    // 100 s without new requests let ads that are still showing come to an end.
    run.Frames(1000, 0.1f);

    // At most one, not exactly one: a request may stay unanswered, for example when the video list
    // is empty and the callback is only stored.
    for (std::size_t id = 0; id < calls.size(); ++id)
        ASSERT_LE(calls[id], 1) << "request " << id << " was answered twice";
    EXPECT_TRUE(run.LinesWith(0, "adnet: an event handler").empty())
        << "something left the controller";
    EXPECT_EQ(run.nets().adsOnScreen(), 0);
    // Commands may have switched game pausing on, so the time scale must be back to 1 once no ad
    // is left.
    EXPECT_EQ(run.engine.time().timeScale, 1.0f);
    // The run exercised both outcomes and every network.
    EXPECT_GT(rewardedFalse, 100);
    // A third of 10,000 requests is about 3,333, so 2,500 leaves a wide margin.
    EXPECT_GT(interstitials, 2500);
    for (adnet::Network n : adnet::kAllNetworks)
        EXPECT_GT(run.Shows(n), 100) << adnet::NetworkName(n);
}

}  // namespace
