#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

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

// What a rewarded show's request must be told, by the networks' rules: at the close, whether
// the reward came before it; nothing when no close came. The Luma network tells only a video
// watched to its end.
std::optional<bool> Owed(const adnet::ShowRecord& show) {
    if (!show.plan || !show.plan->closes) return std::nullopt;
    const adnet::ShowPlan& plan = *show.plan;
    if (show.network == adnet::Network::Luma) {
        if (plan.watched) return true;
        return std::nullopt;
    }
    return plan.rewardGranted && plan.rewardAt <= plan.closeAt;
}

// Show requests at random moments over randomly changing network behaviour, with duplicated and
// late events on every network most of the time: every callback is called at most once, and
// with the result of its own request's video; nothing escapes the controller.
TEST(SoakTest, TenThousandRandomShowRequests) {
    adstest::AdsFixture run;
    run.settings.RotationAdsList = {1, 2, 3, 4};
    run.settings.RotationVideoAdsList = {1, 2, 3, 4};
    run.Ads("duplicate-events 0.4");
    run.Ads("rewarded reward-after-close 0.3");
    run.Launch();
    engine::Random rng(20240611);
    struct Request {
        std::vector<bool> results;
        std::optional<std::size_t> show;  // the record of the video it brought on screen
    };
    std::vector<Request> requests;
    int rewardedTrue = 0, rewardedFalse = 0, interstitials = 0;

    for (int round = 0; round < 10000; ++round) {
        if (rng.Range(0, 3) == 0) run.Ads(RandomCommand(rng));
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
            const std::size_t id = requests.size();
            requests.emplace_back();
            const bool throws = rng.Range(0, 10) == 0;
            const std::size_t shows = run.nets().showRecords().size();
            EXPECT_NO_THROW(
                run.manager->ShowRewardVideoWithCallback([&, id, throws](bool rewarded) {
                    requests[id].results.push_back(rewarded);
                    ++(rewarded ? rewardedTrue : rewardedFalse);
                    if (throws) throw std::runtime_error("page failed");
                }));
            if (run.nets().showRecords().size() > shows) requests[id].show = shows;
        }
        EXPECT_NO_THROW(run.Frames(rng.Range(1, 60), 0.1f));
    }
    run.Ads("reset");
    run.Frames(1000, 0.1f);

    const std::vector<adnet::ShowRecord>& shows = run.nets().showRecords();
    for (std::size_t id = 0; id < requests.size(); ++id) {
        const Request& r = requests[id];
        ASSERT_LE(r.results.size(), 1u) << "request " << id << " was answered twice";
        const std::optional<bool> owed = r.show ? Owed(shows[*r.show]) : std::nullopt;
        if (owed)
            ASSERT_EQ(r.results, std::vector<bool>{*owed}) << "request " << id;
        else
            ASSERT_TRUE(r.results.empty()) << "request " << id << " had no video of its own";
    }
    EXPECT_TRUE(run.LinesWith(0, "adnet: an event handler").empty())
        << "something left the controller";
    EXPECT_FALSE(run.LinesWith(0, "Dropped a stray").empty()) << "strays came and went";
    EXPECT_EQ(run.nets().adsOnScreen(), 0);
    EXPECT_FALSE(run.engine.paused());
    EXPECT_EQ(run.engine.time().timeScale, 1.0f);
    // The run exercised both outcomes and every network.
    EXPECT_GT(rewardedTrue, 100);
    EXPECT_GT(rewardedFalse, 100);
    EXPECT_GT(interstitials, 2500);
    for (adnet::Network n : adnet::kAllNetworks)
        EXPECT_GT(run.Shows(n), 50) << adnet::NetworkName(n);
}

}  // namespace
