/*
 * Plays simulated ads against a clock and checks when their events reach the game, with a person
 * deciding when to leave or with the simulated viewer. Show puts an ad on screen, ViewerLeaves
 * passes on the person's choice, and the events follow as time is run forward; for AdMob they are
 * noted in a trace with their time. The last test checks the page state described for an ad: its
 * countdown, its buttons and its title.
 */
#include <gtest/gtest.h>

#include "../adnet/NetworksFixture.h"
#include "adnet/AdMob.h"
#include "adnet/Luma.h"
#include "desktop/AdPage.h"

namespace {

using adnet::Network;
using adnet::Viewer;
using namespace adnet::admob;

// An AdMob rewarded ad loaded, with every event noted, and a person as the viewer.
struct AdViewerTest : adnettest::NetworksFixture, ::testing::Test {
    std::shared_ptr<RewardedAd> ad;

    void SetUp() override {
        nets.SetViewerDriven(true);
        nets.admob().Initialize([](const InitializationStatus&) {});
        ad = nets.admob().CreateRewardedAd("unit");
        ad->OnOpening += [this](const RewardedAd&, const AdEventArgs&) { Note("opening"); };
        ad->OnEarnedReward += [this](const RewardedAd&, const Reward&) { Note("reward"); };
        ad->OnClosed += [this](const RewardedAd&, const AdEventArgs&) { Note("closed"); };
        ad->LoadAd(AdRequest{});
        // Loading has to finish within these 2 s; a show right after it starts at 2.00, and the ad
        // opens 0.1 s later.
        RunFor(2.0);
        ASSERT_TRUE(ad->IsLoaded());
    }
};

TEST_F(AdViewerTest, TheAdStaysUntilTheViewerLeavesThenRunsTheRestOfItsTimeline) {
    ad->Show();
    ASSERT_TRUE(nets.screenAd().has_value());
    EXPECT_EQ(nets.screenAd()->network, Network::AdMob);
    EXPECT_EQ(nets.screenAd()->kind, adnet::AdKind::Rewarded);
    EXPECT_DOUBLE_EQ(nets.screenAd()->duration, 15.0);
    EXPECT_TRUE(nets.screenAd()->viewerDriven);
    RunFor(30.0);  // far past the simulated viewer's close at 17.6
    EXPECT_EQ(trace, (std::vector<std::string>{"2.10 opening"}));
    EXPECT_EQ(nets.adsOnScreen(), 1);

    // The choice is made at 32.00 and its events come on the next frame, 1/60 s later, hence
    // 32.02.
    EXPECT_TRUE(nets.ViewerLeaves(Viewer::Watch));
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"2.10 opening", "32.02 reward", "32.02 closed"}));
    EXPECT_EQ(nets.adsOnScreen(), 0);
    EXPECT_FALSE(nets.screenAd().has_value());
    EXPECT_FALSE(nets.ViewerLeaves(Viewer::Watch));  // nothing waits any more
}

TEST_F(AdViewerTest, LeavingPartWayEarnsNoRewardAndSettingsStillApply) {
    const struct {
        const char* settings;
        Viewer viewer;
        std::vector<std::string> events;  // after the show at 2.00, leaving at 5.00
    } cases[] = {
        // Events reach the game in the frame after the viewer's choice.
        {"", Viewer::CloseEarly, {"2.10 opening", "5.02 closed"}},
        {"", Viewer::Skip, {"2.10 opening", "5.02 closed"}},
        // A watched ad does not close before its end, whenever the viewer asks.
        {"", Viewer::Watch, {"2.10 opening", "17.10 reward", "17.10 closed"}},
        {"reward-after-close", Viewer::Watch, {"2.10 opening", "17.10 closed", "17.20 reward"}},
        {"no-reward", Viewer::Watch, {"2.10 opening", "17.10 closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " / " + std::to_string(static_cast<int>(c.viewer)));
        // Clears the settings of the case before, so that reward-after-close does not carry over
        // into no-reward.
        nets.Configure(std::vector<std::string_view>{"reset"});
        Ads("pause-game off");  // each case restarts game time from 0
        if (*c.settings) Ads(std::string("admob rewarded ") + c.settings);
        // With the clock back at 0 and a fresh load of 2 s, each show falls at 2.00 and the stamps
        // compare directly with the table.
        engine.time().time = 0;
        ad->LoadAd(AdRequest{});
        RunFor(2.0);
        trace.clear();
        ad->Show();
        RunFor(3.0);
        // Called at 5.00. Watch is held until the ad's end, 2.10 + 15 = 17.10, while the other two
        // choices close it on the next frame.
        nets.ViewerLeaves(c.viewer);
        RunFor(16.0);
        EXPECT_EQ(trace, c.events);
        EXPECT_EQ(nets.adsOnScreen(), 0);
    }
}

TEST_F(AdViewerTest, WithoutAViewerTheSimulatedOneDecidesAsInHeadlessRuns) {
    // Switched off after the ad was loaded: the mode that counts is the one in force at Show.
    nets.SetViewerDriven(false);
    ad->Show();
    EXPECT_FALSE(nets.screenAd()->viewerDriven);
    RunFor(20.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"2.10 opening", "17.10 reward", "17.60 closed"}));
    EXPECT_FALSE(nets.ViewerLeaves(Viewer::Watch));
}

// Records the Luma network's finish results.
struct LumaFinishes : adnet::luma::Listener {
    std::vector<std::string> results;
    void OnReady(const std::string&) override {}
    void OnError(const std::string&) override {}
    void OnStart(const std::string&) override {}
    void OnFinish(const std::string&, adnet::luma::ShowResult result) override {
        results.emplace_back(adnet::luma::ShowResultName(result));
    }
};

TEST_F(AdViewerTest, ASkippedLumaVideoFinishesSkipped) {
    LumaFinishes listener;
    // The listener is a local registered by reference, so it has to be removed before the test
    // returns.
    nets.luma().AddListener(listener);
    nets.luma().Initialize("game", true);
    RunFor(3.0);
    ASSERT_TRUE(nets.luma().IsReady());
    nets.luma().Show();
    RunFor(1.0);
    EXPECT_TRUE(nets.ViewerLeaves(Viewer::Skip));
    Frames(1);
    EXPECT_EQ(listener.results, (std::vector<std::string>{"skipped"}));
    nets.luma().RemoveListener(listener);
}

TEST(AdPage, ButtonsFollowTheCountdownAndTheNetwork) {
    using adnet::AdKind;
    // The ad's two numbers are its start and its length in seconds. The countdown begins 0.1 s
    // after the start: 10 + 0.1 + 5 - 12 leaves 3.1. It stops at 0, as at 26, where the sum would
    // give -0.9. With a person viewing, the close button waits for 0, and the skip button, on Luma
    // here, shows only before that.
    const struct {
        adnet::ScreenAd ad;
        double now;
        double secondsLeft;
        bool close, skip;
    } cases[] = {
        {{Network::AdMob, AdKind::Interstitial, 10, 5, true}, 12, 3.1, false, false},
        {{Network::AdMob, AdKind::Interstitial, 10, 5, true}, 15.1, 0, true, false},
        {{Network::Luma, AdKind::Rewarded, 10, 15, true}, 11, 14.1, false, true},
        {{Network::Luma, AdKind::Rewarded, 10, 15, true}, 26, 0, true, false},
        // The simulated viewer decides: the page only counts down.
        {{Network::Luma, AdKind::Rewarded, 10, 15, false}, 11, 14.1, false, false},
        {{Network::IronSource, AdKind::Rewarded, 10, 15, false}, 30, 0, false, false},
    };
    for (const auto& c : cases) {
        const desktop::AdPageState state = desktop::DescribeAd(c.ad, c.now);
        SCOPED_TRACE(state.title + " at " + std::to_string(c.now));
        EXPECT_NEAR(state.secondsLeft, c.secondsLeft, 1e-9);
        EXPECT_EQ(state.closeButton, c.close);
        EXPECT_EQ(state.skipButton, c.skip);
    }
    // The title is built from the network and the kind, so a time before the ad's start serves as
    // well.
    EXPECT_EQ(desktop::DescribeAd(cases[2].ad, 0).title, "luma rewarded");
}

}  // namespace
