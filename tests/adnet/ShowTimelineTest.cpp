/*
 * Drives a rewarded AdMob ad through initialisation, load, show and close on simulated time, and
 * compares the stamped lines that its handlers add to `trace`. LoadRewarded starts from time 0 in
 * a fresh fixture and runs two seconds, so a show that follows it happens at 2.00 and later stamps
 * count from there. Settings passed to Ads() shape what the network does and must come before the
 * load or show they are meant to change. Tests clear `trace` between phases so that one comparison
 * covers one phase.
 */
#include <gtest/gtest.h>

#include "NetworksFixture.h"
#include "adnet/AdMob.h"
#include "adnet/Facebook.h"

namespace {

using adnet::Network;
using namespace adnet::admob;

// Networks with one AdMob rewarded ad that records every event.
struct Timeline : adnettest::NetworksFixture {
    // Null until LoadRewarded or a test creates an ad; a second LoadRewarded replaces the pointer
    // and lets go of the earlier ad.
    std::shared_ptr<RewardedAd> ad;

    // Initialises AdMob and loads one rewarded ad that records every event.
    void LoadRewarded() {
        // The load further down is asked for while this is still pending. Initialisation answers
        // at 0.50 and the load takes one second from then, which gives 1.50.
        nets.admob().Initialize([this](const InitializationStatus& s) {
            Note(s.initialised ? "init ok" : "init failed");
        });
        ad = nets.admob().CreateRewardedAd("unit");
        ad->OnLoaded += [this](const RewardedAd&, const AdEventArgs&) { Note("loaded"); };
        ad->OnFailedToLoad += [this](const RewardedAd&, const AdFailedToLoadEventArgs& e) {
            Note("failed to load: " + e.Message);
        };
        ad->OnOpening += [this](const RewardedAd&, const AdEventArgs&) { Note("opening"); };
        ad->OnFailedToShow += [this](const RewardedAd&, const AdErrorEventArgs& e) {
            Note("failed to show: " + e.Message);
        };
        ad->OnEarnedReward += [this](const RewardedAd&, const Reward& r) {
            // The cast keeps the text whole, as in "reward 10 coins"; to_string on a
            // floating-point amount would add six decimals.
            Note("reward " + std::to_string(static_cast<int>(r.Amount)) + " " + r.Type);
        };
        ad->OnClosed += [this](const RewardedAd&, const AdEventArgs&) { Note("closed"); };
        ad->LoadAd(AdRequest{});
        // Covers 0.50 for initialisation and 1.00 for the load, and leaves the clock at 2.00 for
        // the show.
        RunFor(2.0);
    }
};

// Timeline stays free of ::testing::Test so that RunWithSeed can create it as a plain local
// object.
struct ShowTimelineTest : Timeline, ::testing::Test {};

TEST_F(ShowTimelineTest, LoadWaitsForInitialisationThenTakesItsLatency) {
    LoadRewarded();
    EXPECT_EQ(trace, (std::vector<std::string>{"0.50 init ok", "1.50 loaded"}));
    EXPECT_TRUE(ad->IsLoaded());
    const auto& c = Counts(Network::AdMob);
    EXPECT_EQ(c.initialisations, 1);
    EXPECT_EQ(c.rewarded.loads, 1);
    EXPECT_EQ(c.rewarded.filled, 1);
    // The initialisation callback counts as an event too, next to "loaded".
    EXPECT_EQ(c.events, 2);
}

TEST_F(ShowTimelineTest, ViewerAndEventOrderShapeTheTimeline) {
    struct Case {
        const char* settings;
        std::vector<std::string> events;  // after the show at 2.00
    };
    // With a show at 2.00 the ad opens at 2.10, earns its reward 15 seconds later at 17.10 and
    // closes at 17.60. "duration 4" moves the reward to 2.10 + 4 = 6.10 and the close to 6.60.
    const Case cases[] = {
        {"viewer watch", {"2.10 opening", "17.10 reward 10 coins", "17.60 closed"}},
        {"reward-after-close", {"2.10 opening", "17.60 closed", "17.70 reward 10 coins"}},
        {"viewer close-early", {"2.10 opening", "6.60 closed"}},
        {"viewer skip", {"2.10 opening", "6.60 closed"}},
        {"no-reward", {"2.10 opening", "17.60 closed"}},
        {"activity-destroyed", {"2.10 opening", "17.10 reward 10 coins"}},
        {"duration 4", {"2.10 opening", "6.10 reward 10 coins", "6.60 closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Settings would otherwise carry over: "viewer skip" would still hold in the "no-reward"
        // case, which expects the full length.
        nets.Configure(std::vector<std::string_view>{"reset"});
        Ads("pause-game off");  // each case restarts game time from 0
        const std::string command = std::string("admob rewarded ") + c.settings;
        Ads(command);
        trace.clear();
        engine.time().time = 0;
        LoadRewarded();
        trace.clear();
        ad->Show();
        // The screen counts as taken as soon as Show returns, before the opening event at 2.10.
        EXPECT_EQ(nets.adsOnScreen(), 1);
        RunFor(20.0);
        EXPECT_EQ(trace, c.events);
        // Holds for "activity-destroyed" as well, where no closed event announces the end.
        EXPECT_EQ(nets.adsOnScreen(), 0);
        EXPECT_FALSE(ad->IsLoaded());
    }
}

TEST_F(ShowTimelineTest, FailuresComeThroughTheFailedEvents) {
    Ads("admob rewarded fill never");
    LoadRewarded();
    EXPECT_EQ(trace, (std::vector<std::string>{"0.50 init ok", "1.50 failed to load: no fill"}));
    trace.clear();
    // Nothing is loaded here, so the refusal arrives as an event 0.10 after the call, at 2.10.
    ad->Show();
    RunFor(0.2);
    EXPECT_EQ(trace, (std::vector<std::string>{"2.10 failed to show: ad not ready"}));

    Ads("admob rewarded fill always");
    Ads("admob rewarded fail-show");
    // Asked for at 2.20 and filled by 3.20, so the failed show is reported at 3.30.
    ad->LoadAd(AdRequest{});
    RunFor(1.0);
    trace.clear();
    ad->Show();
    RunFor(0.2);
    EXPECT_EQ(trace, (std::vector<std::string>{"3.30 failed to show: the ad failed to show"}));
    // A show that fails after a successful load uses the ad up.
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(nets.adsOnScreen(), 0);
    const auto& c = Counts(Network::AdMob).rewarded;
    // Both calls count as requests, including the one made with no ad ready.
    EXPECT_EQ(c.showRequests, 2);
    EXPECT_EQ(c.shows, 0);
    EXPECT_EQ(c.showFailures, 2);
    EXPECT_EQ(c.failedLoads, 1);
}

TEST_F(ShowTimelineTest, InitialisationFailureFailsEveryLoad) {
    Ads("admob init-fail");
    LoadRewarded();
    // The load still waits for the initialisation result and then takes its usual second before it
    // fails.
    EXPECT_EQ(trace, (std::vector<std::string>{"0.50 init failed",
                                               "1.50 failed to load: network not initialised"}));
    EXPECT_FALSE(nets.admob().IsInitialized());
}

TEST_F(ShowTimelineTest, LoadsBeforeAnyInitialiseFail) {
    ad = nets.admob().CreateRewardedAd("unit");
    ad->OnFailedToLoad +=
        [this](const RewardedAd&, const AdFailedToLoadEventArgs& e) { Note(e.Message); };
    // With no initialisation pending there is nothing to wait for, so the failure comes after the
    // one-second latency alone.
    ad->LoadAd(AdRequest{});
    RunFor(1.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"1.00 network not initialised"}));
}

TEST_F(ShowTimelineTest, DuplicateEventsRepeatTheEventButNotTheStateChange) {
    Ads("admob rewarded duplicate-events");
    LoadRewarded();
    EXPECT_EQ(trace, (std::vector<std::string>{"0.50 init ok", "1.50 loaded", "1.60 loaded"}));
    trace.clear();
    ad->Show();
    // Ends at 18.00, past the last repeat at 17.70; each repeat follows its original by 0.10.
    RunFor(16.0);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"2.10 opening", "2.20 opening", "17.10 reward 10 coins",
                                        "17.20 reward 10 coins", "17.60 closed", "17.70 closed"}));
    EXPECT_FALSE(ad->IsLoaded()) << "a repeated loaded event must not make the shown ad ready";
    // Four ad events, loaded, opening, reward and closed, come twice each, plus one
    // initialisation: 9.
    EXPECT_EQ(Counts(Network::AdMob).events, 1 + 2 * 4) << "initialisation is not repeated";
}

TEST_F(ShowTimelineTest, AnAdDroppedByItsHolderFallsSilentUnlessOnScreen) {
    LoadRewarded();
    trace.clear();
    ad->Show();
    ad.reset();  // the network keeps the ad on screen to its end
    RunFor(16.0);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"2.10 opening", "17.10 reward 10 coins", "17.60 closed"}));

    LoadRewarded();
    // Puts a load in flight for Destroy to silence. The two seconds run afterwards exceed the
    // one-second latency, so a surviving event would show up in `trace`.
    ad->LoadAd(AdRequest{});
    trace.clear();
    ad->Destroy();
    RunFor(2.0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(ShowTimelineTest, TheScreenTakesOneAdUnlessOverlapIsAllowed) {
    LoadRewarded();
    auto second = nets.admob().CreateRewardedAd("other");
    std::string refused;
    second->OnFailedToShow +=
        [&](const RewardedAd&, const AdErrorEventArgs& e) { refused = e.Message; };
    second->LoadAd(AdRequest{});
    RunFor(1.0);
    ad->Show();
    second->Show();
    RunFor(0.2);
    EXPECT_EQ(refused, "another ad is on screen");
    EXPECT_TRUE(second->IsLoaded()) << "a refused ad stays ready";
    EXPECT_EQ(nets.adsOnScreen(), 1);

    Ads("overlap on");
    // Works without another load because the refusal left the ad ready.
    second->Show();
    EXPECT_EQ(nets.adsOnScreen(), 2);
    RunFor(20.0);
    EXPECT_EQ(nets.adsOnScreen(), 0);
}

TEST_F(ShowTimelineTest, AnAdPausesTheApplicationWhileItRuns) {
    LoadRewarded();
    ad->Show();
    EXPECT_TRUE(engine.paused());
    const double gameTime = engine.time().time;
    // Ten seconds of frames, still inside the ad, which closes 15.60 seconds after the show; the
    // later 362 frames carry it past that point.
    Frames(60 * 10);
    EXPECT_TRUE(engine.paused());
    EXPECT_EQ(engine.time().time, gameTime);
    EXPECT_EQ(engine.time().timeScale, 1.0f) << "the game's own time scale is left alone";
    Frames(60 * 6 + 2);
    EXPECT_FALSE(engine.paused());
    EXPECT_TRUE(trace.back().ends_with("closed")) << "the ads' own clock kept running";

    Ads("pause-game off");
    LoadRewarded();
    ad->Show();
    EXPECT_FALSE(engine.paused());
    Frames(60);
    EXPECT_GT(engine.time().time, gameTime + 1);
}

// A fresh engine per run: the trace depends on nothing but the seed.
std::vector<std::string> RunWithSeed(const char* seed) {
    Timeline run;
    run.Ads(std::string("seed ") + seed);
    run.Ads("admob rewarded fill 0.5");
    run.Ads("admob rewarded no-reward 0.5");
    run.Ads("admob rewarded reward-after-close 0.5");
    run.LoadRewarded();
    // Three settings at a chance of 0.5 over 40 rounds give so many draws that two seeds are very
    // unlikely to produce the same trace.
    for (int i = 0; i < 40; ++i) {
        // A round whose previous load found no fill shows nothing and only asks again.
        if (run.ad->IsLoaded()) run.ad->Show();
        run.ad->LoadAd(AdRequest{});
        run.RunFor(20.0);
    }
    return run.trace;
}

TEST(ShowTimelineSeedTest, TheSameSeedGivesTheSameRun) {
    const auto first = RunWithSeed("5");
    EXPECT_EQ(RunWithSeed("5"), first);
    EXPECT_NE(RunWithSeed("6"), first);
}

TEST_F(ShowTimelineTest, SummaryListsWhatEachNetworkWasAsked) {
    LoadRewarded();
    ad->Show();
    RunFor(20.0);
    // The five events are initialisation, loaded, opening, reward and closed. Networks that were
    // never used still get a line of zeros.
    EXPECT_EQ(nets.SummaryText(),
              "admob: loads 1 (+0 by itself), filled 1, failed 0; shows asked 1, shown 1 "
              "(interstitial 0, rewarded 1), refused or failed 0; events 5\n"
              "ironsource: loads 0 (+0 by itself), filled 0, failed 0; shows asked 0, shown 0 "
              "(interstitial 0, rewarded 0), refused or failed 0; events 0\n"
              "facebook: loads 0 (+0 by itself), filled 0, failed 0; shows asked 0, shown 0 "
              "(interstitial 0, rewarded 0), refused or failed 0; events 0\n"
              "luma: loads 0 (+0 by itself), filled 0, failed 0; shows asked 0, shown 0 "
              "(interstitial 0, rewarded 0), refused or failed 0; events 0\n");
}

TEST_F(ShowTimelineTest, AThrowingHandlerIsLoggedAndTheQueueGoesOn) {
    LoadRewarded();
    // Added after the recording handler, so "opening" is noted first; the exception must not stop
    // the reward and closed events still to come.
    ad->OnOpening +=
        [](const RewardedAd&, const AdEventArgs&) { throw std::runtime_error("boom"); };
    trace.clear();
    ad->Show();
    EXPECT_NO_THROW(RunFor(16.0));
    EXPECT_TRUE(
        logged.Contains(engine::LogLevel::Error, "adnet: an event handler of admob threw: boom"));
    EXPECT_EQ(trace.back(), "17.60 closed");
}

}  // namespace
