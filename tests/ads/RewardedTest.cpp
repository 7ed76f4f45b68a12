/*
 * Follows rewarded videos from a show request to the caller's callback: which network plays, which
 * one stands in for it, what is logged and what the callback receives. Most tests build a new
 * Rewardeds per case, so that settings, log and rotation start afresh. The usual order is to
 * configure the networks, launch, run three seconds for the loads, and then show and run until the
 * video has ended. The video lists hold rotation codes: 1 AdMob, 2 ironSource, 3 Luma, 4 Facebook.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AdsFixture.h"

namespace {

using adnet::Network;
using engine::LogLevel;
using Lines = std::vector<std::string>;

// No interstitial rotation, so that only rewarded lines are logged after set-up.
struct Rewardeds : adstest::AdsFixture {
    // Callbacks made from this keep its address, so a Rewardeds must stay in place while a request
    // is pending.
    adstest::Rewards rewards;
    // The lists reach the manager only when Launch builds the start-up scene, so a test may still
    // change `settings` up to that call.
    explicit Rewardeds(std::vector<int> videoList = {1, 2, 3, 4}) {
        settings.RotationAdsList = {};
        settings.RotationVideoAdsList = std::move(videoList);
    }
    // Asks only AdMob and Facebook, because ironSource and Luma load their rewarded videos by
    // themselves.
    void LoadAll() {
        controller->RequestAdmobRewardedAd();
        controller->RequestFacebookRewardedVideo();
        RunFor(3.0);
    }
    // Goes through the manager and its rotation, unlike tests that call a controller's show method
    // directly.
    void Show() { manager->ShowRewardVideoWithCallback(rewards.Callback()); }
};

// The split lets a test create further Rewardeds objects, one per case, inside its own body.
struct RewardedTest : Rewardeds, ::testing::Test {};

TEST_F(RewardedTest, FallBackOrderIsFixedAndSkipsTheNetworkThatFailed) {
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        // Called on the controller directly, so the case and not the rotation decides which
        // network is tried first.
        void (game::AdController::*show)();
        // Empty when no network of the chain can show.
        std::optional<Network> shown;
        Lines lines;
    };
    using C = game::AdController;
    // Whichever network comes up empty, the search starts again from AdMob and goes on to
    // ironSource, Facebook and Luma, leaving out the one that failed. With ironSource empty, AdMob
    // is therefore next, not Facebook. The lines are the complete log of the call, so a silent
    // step is checked as well.
    const Case cases[] = {
        {"AdMob ready",
         {},
         &C::ShowAdmobRewardedAd,
         Network::AdMob,
         {"--------- Show Admob RewardedAd"}},
        {"AdMob empty: ironSource",
         {"admob fill never"},
         &C::ShowAdmobRewardedAd,
         Network::IronSource,
         {"--------- Show Admob RewardedAd", "------- Admob Reward not ready try for other Reward",
          "--------- ShowOtherRewardAd currentType=Admob",
          "------ Admob Reward not ready, Show IronSource Reward"}},
        {"ironSource empty: AdMob first, silently",
         {"ironsource fill never"},
         &C::ShowIronSourceRewardedVideo,
         Network::AdMob,
         {"--------- ShowIronSourceRewarded video is available=False",
          "------- Ironsource Reward not ready try for other reward",
          "--------- ShowOtherRewardAd currentType=IronSource"}},
        {"ironSource and AdMob empty: Facebook",
         {"ironsource fill never", "admob fill never"},
         &C::ShowIronSourceRewardedVideo,
         Network::Facebook,
         {"--------- ShowIronSourceRewarded video is available=False",
          "------- Ironsource Reward not ready try for other reward",
          "--------- ShowOtherRewardAd currentType=IronSource",
          "------ Admob and Ironsource Reward not ready, Show Facebook Reward"}},
        {"Facebook, AdMob and ironSource empty: Luma",
         {"facebook fill never", "admob fill never", "ironsource fill never"},
         &C::ShowFacebookRewardedVideo,
         Network::Luma,
         {"-------- Show Facebook Reward", "------- Facebook Reward not ready try for other Reward",
          "--------- ShowOtherRewardAd currentType=Facebook",
          "------ Admob Ironsource and Facebook Reward not ready, Show Luma Reward"}},
        {"Luma ready",
         {},
         &C::ShowLumaRewardedVideo,
         Network::Luma,
         {"-------- Show Luma Rewarded Video",
          "------- Luma Reward ready, Show placementID=rewardedVideo"}},
        {"nothing ready: nothing more is logged",
         {"fill never", "luma init-fail"},
         &C::ShowLumaRewardedVideo,
         std::nullopt,
         {"-------- Show Luma Rewarded Video", "------- Luma Reward not ready try for other Reward",
          "--------- ShowOtherRewardAd currentType=Luma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rewardeds run;
        for (const auto& command : c.commands) run.Ads(command);
        run.Launch();
        run.LoadAll();
        // Taken after the loads, and no frame runs between the show and the comparison, so only
        // what the call itself logs is compared.
        const std::size_t mark = run.Mark();
        (run.controller->*c.show)();
        EXPECT_EQ(run.LinesSince(mark), c.lines);
        // An empty optional equals no network, so the last case expects 0 shows from all four.
        for (Network n : adnet::kAllNetworks)
            EXPECT_EQ(run.Shows(n), n == c.shown ? 1 : 0) << adnet::NetworkName(n);
    }
}

TEST_F(RewardedTest, LoadFailureChainsTryAdMobAndFacebookAtMostOnceEach) {
    const char* admob = "-------- RequestAdmob RewardedAd";
    const char* fb = "--------- Request Facebook Rewarded Video";
    struct Case {
        std::vector<int> list;
        Lines requests;
    };
    // The list decides both where a chain begins and whether it may go on: {1, 4} asks AdMob and
    // then Facebook, {4, 1} the reverse, and {1} stops after AdMob because code 4 is not listed.
    // {2, 4} asks Facebook once ironSource has nothing, while {3, 4} asks for nothing.
    const Case cases[] = {
        {{1, 4}, {admob, fb}}, {{4, 1}, {fb, admob}}, {{4}, {fb}},  {{1}, {admob}},
        {{2, 4}, {fb}},        {{3, 1}, {admob}},     {{3, 4}, {}}, {{2, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.list));
        Rewardeds run(c.list);
        run.Ads("rewarded fill never");
        run.Launch();
        // Long enough for a chain that went round again to leave extra request lines.
        run.RunFor(10.0);
        Lines requests;
        // Read from the first log line because the first requests are made during the launch.
        for (const std::string& line : run.LinesSince(0))
            if (line == admob || line == fb) requests.push_back(line);
        EXPECT_EQ(requests, c.requests);
    }
}

TEST_F(RewardedTest, WhatTheCallerReceivesPathByPath) {
    struct Row {
        const char* path;
        std::vector<int> list;
        std::vector<std::string> commands;
        std::vector<std::string> beforeSecondShow;  // a second video when not empty
        // One entry per call of the callback: true for a reward, false for a close without one. An
        // empty list means it was never called.
        std::vector<bool> calls;
    };
    // The answer is settled when the video closes, so a reward that arrives afterwards still gives
    // false. A failed show, a skipped Luma video or a destroyed Facebook activity gives no call at
    // all, so callers cannot count on an answer to each request.
    const Row rows[] = {
        {"AdMob: earned reward before the close", {1}, {}, {}, {true}},
        {"AdMob: closed without the reward",
         {1},
         {"admob rewarded viewer close-early"},
         {},
         {false}},
        {"AdMob: failed to show", {1}, {"admob rewarded fail-show"}, {}, {}},
        {"ironSource: rewarded before the close", {2}, {}, {}, {true}},
        {"ironSource: closed without a reward",
         {2},
         {"ironsource rewarded viewer skip"},
         {},
         {false}},
        {"ironSource: reward only after the close",
         {2},
         {"ironsource rewarded reward-after-close"},
         {},
         {false}},
        {"ironSource: show failed without a close", {2}, {"ironsource rewarded fail-show"}, {}, {}},
        {"Facebook: validated before the close", {4}, {}, {}, {true}},
        {"Facebook: closed without it, reached through ironSource's show",
         {2, 4},
         {"ironsource rewarded fill never", "facebook rewarded no-reward"},
         {},
         {false}},
        {"Facebook: closed without it after the direct show, an earlier video rewarded",
         {4},
         {},
         {"facebook rewarded no-reward"},
         {true, false}},
        {"Facebook: activity destroyed without a close",
         {4},
         {"facebook rewarded activity-destroyed"},
         {},
         {}},
        {"Luma: finished on the rewarded placement", {3}, {}, {}, {true}},
        {"Luma: skipped", {3}, {"luma rewarded viewer skip"}, {}, {}},
        {"Luma: failed", {3}, {"luma rewarded fail-show"}, {}, {}},
        {"no network of the chain could show", {1, 2, 3, 4}, {"rewarded fill never"}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Rewardeds run(row.list);
        for (const auto& command : row.commands) run.Ads(command);
        run.Launch();
        run.RunFor(3.0);
        run.Show();
        run.RunFor(20.0);
        if (!row.beforeSecondShow.empty()) {
            // Given once the first video is over, so only the second lacks its reward. Both
            // answers land in the same list, and {true, false} shows that the first reward did not
            // carry over.
            for (const auto& command : row.beforeSecondShow) run.Ads(command);
            run.Show();
            run.RunFor(20.0);
        }
        EXPECT_EQ(run.rewards.calls, row.calls);
        // The networks log this line when an exception escapes a handler.
        EXPECT_TRUE(run.LinesWith(0, "adnet: an event handler").empty());
    }
}

TEST_F(RewardedTest, RewardEventsLogTheirLines) {
    struct Case {
        std::vector<int> list;
        std::vector<std::string> commands;
        Lines lines;  // event lines after the show request
    };
    // In the last case the server validates the video, yet the activity ends without a close and
    // the log says no reward is due; the table of callback results expects no call for the same
    // setting.
    const Case cases[] = {
        {{1},
         {},
         {"-------- HandleRewardedAdOpening event received",
          "--------- HandleRewardedAdRewarded event received for 10 coins",
          "--------- HandleRewardedAdClosed event received"}},
        {{1},
         {"admob rewarded fail-show"},
         {"---------- HandleRewardedAdFailedToShow event received with message: the ad failed to "
          "show"}},
        {{2},
         {},
         {"--------- IronSource Rewarded video opened event",
          "--------- IronSource Rewarded video Ad started event",
          "--------- IronSource Rewarded video Ad Ended event",
          "--------- IronSource Rewarded video rewarded event",
          "--------- IronSource Rewarded video closed event"}},
        {{2},
         {"ironsource rewarded fail-show"},
         {"--------- IronSource Rewarded video show failed event"}},
        {{4},
         {"facebook rewarded clicks"},
         {"-------FB RewardedVideo ad logged impression.", "-------FB RewardedVideo ad clicked.",
          "-------FB Rewarded video ad validated by server",
          "-------FB Rewarded video ad did close."}},
        {{4},
         {"facebook rewarded no-reward"},
         {"-------FB RewardedVideo ad logged impression.",
          "-------FB Rewarded video ad not validated, or no response from server",
          "-------FB Rewarded video ad did close."}},
        {{4},
         {"facebook rewarded activity-destroyed"},
         {"-------FB RewardedVideo ad logged impression.",
          "-------FB Rewarded video ad validated by server",
          "-------FB Rewarded video activity destroyed without being closed first.",
          "-------FB Game should resume. User should not get a reward."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.commands));
        Rewardeds run(c.list);
        for (const auto& command : c.commands) run.Ads(command);
        run.Launch();
        run.RunFor(3.0);
        const std::size_t mark = run.Mark();
        run.Show();
        run.RunFor(20.0);
        Lines events;
        // The next preload starts within the same 20 seconds, so lines about loading and requests
        // are filtered out. The search is case-sensitive, hence both spellings of "loaded".
        for (const std::string& line : run.LinesSince(mark))
            if ((line.find("event") != std::string::npos || line.find("-------FB") == 0) &&
                line.find("loaded") == std::string::npos &&
                line.find("Loaded") == std::string::npos &&
                line.find("Request") == std::string::npos)
                events.push_back(line);
        EXPECT_EQ(events, c.lines);
    }
}

// A request while a video is on screen would take that video's result; it is not taken at all,
// and the slot stays for the next request.
TEST_F(RewardedTest, ASecondRequestWhileAVideoIsOnScreenIsNotTaken) {
    // Overlap makes the networks accept a second ad, so the second pass shows that the manager
    // itself turns the request down.
    for (const bool overlap : {false, true}) {
        SCOPED_TRACE(overlap ? "overlap allowed" : "one screen");
        // The first video uses slot 0, AdMob, and moves the index to 1, which is ironSource's
        // slot.
        Rewardeds run({1, 2, 3});
        if (overlap) run.Ads("overlap on");
        run.Launch();
        run.RunFor(3.0);
        adstest::Rewards first, second, third;
        run.manager->ShowRewardVideoWithCallback(first.Callback());
        // Five seconds in, the first video is still on screen.
        run.RunFor(5.0);
        const std::size_t mark = run.Mark();
        run.manager->ShowRewardVideoWithCallback(second.Callback());
        EXPECT_EQ(run.LinesSince(mark),
                  (Lines{"------- An ad is on screen, ShowRewardVideoWithCallback request not "
                         "taken"}));
        // Still 1: the refused request did not use up a slot.
        EXPECT_EQ(run.manager->AdIndexAtVideoRAdsList, 1);
        // Lets the first video end, so that its result could reach the wrong callback if the
        // second request had been stored.
        run.RunFor(30.0);
        EXPECT_EQ(first.calls, (std::vector<bool>{true}));
        EXPECT_TRUE(second.calls.empty());
        EXPECT_EQ(run.Shows(Network::IronSource), 0);

        run.manager->ShowRewardVideoWithCallback(third.Callback());
        EXPECT_EQ(run.Shows(Network::IronSource), 1) << "the slot the refused request left";
        run.RunFor(30.0);
        EXPECT_EQ(third.calls, (std::vector<bool>{true}));
    }
}

// Runs frames until the callback has been called.
void RunUntilCalled(Rewardeds& run, const adstest::Rewards& rewards) {
    // Stops on the frame of the call, while late events of the same video are still to come; a
    // longer run would let them pass before the next request. The limit of 3600 frames turns a
    // missing call into a failed check later instead of an endless loop.
    for (int frame = 0; rewards.calls.empty() && frame < 60 * 60; ++frame) run.Frames(1);
}

// A close that comes twice must not answer the request made after the first one.
TEST_F(RewardedTest, ADuplicatedCloseDoesNotAnswerALaterRequest) {
    // ironSource plays first and AdMob second, so the repeated close comes from a different
    // network than the one on screen.
    Rewardeds run({2, 1});
    run.Ads("ironsource rewarded duplicate-events always");
    run.Launch();
    run.RunFor(3.0);
    adstest::Rewards first, second;
    run.manager->ShowRewardVideoWithCallback(first.Callback());
    ASSERT_EQ(run.Shows(Network::IronSource), 1);
    RunUntilCalled(run, first);
    run.manager->ShowRewardVideoWithCallback(second.Callback());
    ASSERT_EQ(run.Shows(Network::AdMob), 1);
    run.Ads("admob rewarded viewer close-early");  // too late for the video on screen

    const std::size_t mark = run.Mark();
    // Enough time for the repeated close, but far too little for the AdMob video to end, so a call
    // of the second callback at this point could only come from the repeat.
    run.RunFor(0.5);
    EXPECT_EQ(run.LinesWith(mark, "Dropped"),
              (Lines{"------- Dropped a stray closed event of IronSource"}));
    EXPECT_TRUE(second.calls.empty()) << "the duplicate took the later request's callback";
    run.RunFor(20.0);
    EXPECT_EQ(first.calls, (std::vector<bool>{true}));
    EXPECT_EQ(second.calls, (std::vector<bool>{true})) << "its own video's result";
}

// A reward that arrives after its video closed belongs to no later video.
TEST_F(RewardedTest, ALateRewardDoesNotPayTheNextVideo) {
    Rewardeds run({1, 2});
    run.Ads("admob rewarded reward-after-close always");
    // The second video earns nothing of its own, so a true in its result could only be the first
    // video's late reward.
    run.Ads("ironsource rewarded viewer close-early");
    run.Launch();
    run.RunFor(3.0);
    adstest::Rewards first, second;
    run.manager->ShowRewardVideoWithCallback(first.Callback());
    // Returns at the close with false, while AdMob's reward is still on its way.
    RunUntilCalled(run, first);
    run.manager->ShowRewardVideoWithCallback(second.Callback());
    ASSERT_EQ(run.Shows(Network::IronSource), 1);

    const std::size_t mark = run.Mark();
    run.RunFor(20.0);
    EXPECT_EQ(run.LinesWith(mark, "Dropped"),
              (Lines{"------- Dropped a stray earned reward event of Admob"}));
    EXPECT_EQ(first.calls, (std::vector<bool>{false})) << "the reward came after the close";
    EXPECT_EQ(second.calls, (std::vector<bool>{false})) << "closed early: no reward";
}

TEST_F(RewardedTest, LumaFinishHandsOverAtOnceAndReRequestsOnTheNextFrame) {
    settings.RotationVideoAdsList = {3, 1};
    Launch();
    RunFor(3.0);
    Show();
    while (rewards.calls.empty() && engine.time().time < 30) Frames(1);
    ASSERT_EQ(rewards.calls, (std::vector<bool>{true}));
    // Taken on the frame of the callback, when the next request has been noted in the flag but not
    // yet made.
    const std::size_t mark = Mark();
    EXPECT_FALSE(logged.Contains("---------- Requesting reward video again from update"));
    EXPECT_TRUE(controller->ReadyToRequestNextRewardVideoAd);
    EXPECT_EQ(logged.lines().back().text, "------- Luma ad finished Requesting Next reward ad");
    // The controller's update on this frame sees the flag, makes the request and clears the flag,
    // so it is made once.
    Frames(1);
    EXPECT_EQ(LinesSince(mark),
              (Lines{"---------- Requesting reward video again from update",
                     "Reward ad request 111", "-------- RequestAdmob RewardedAd"}))
        << "slot 1 is AdMob's";
    EXPECT_FALSE(controller->ReadyToRequestNextRewardVideoAd);
}

TEST_F(RewardedTest, LumaSkippedCallsNothingYetThePreloadFollows) {
    settings.RotationVideoAdsList = {3};
    Ads("luma rewarded viewer skip");
    Launch();
    EXPECT_TRUE(LinesWith(0, "RequestAdmob").empty()) << "a video list of 3 alone preloads nothing";
    RunFor(3.0);
    Show();
    RunFor(20.0);
    // The skipped video leaves its callback stored and uncalled until the next request puts
    // another in its place.
    EXPECT_TRUE(rewards.calls.empty());
    EXPECT_TRUE(logged.Contains("------- OnLumaAds Did Finish showresult is skipped"));
    EXPECT_TRUE(logged.Contains("---------- Requesting reward video again from update"));
    adstest::Rewards later;
    // With a video watched to the end, a callback kept from the skipped one would now be called;
    // only the new one may be.
    Ads("luma rewarded viewer watch");
    manager->ShowRewardVideoWithCallback(later.Callback());
    RunFor(20.0);
    EXPECT_TRUE(rewards.calls.empty()) << "replaced, never called";
    EXPECT_EQ(later.calls, (std::vector<bool>{true}));
}

TEST_F(RewardedTest, AThrowingCallbackIsCaughtWithTheNetworksLineAndCalledOnce) {
    struct Case {
        std::vector<int> list;
        const char* line;
    };
    const Case cases[] = {
        {{1}, "------- Admob Exception e=boom"},
        {{2}, "------- IronSource Exception e=boom"},
        {{4}, "------- FB reward Exception e=boom"},
        {{3}, "------- Luma Exception e=boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Rewardeds run(c.list);
        // Repeats the video's events for whichever network the case uses, which the call count
        // below relies on.
        run.Ads("rewarded duplicate-events");  // a second close or finish must find no callback
        run.Launch();
        run.RunFor(3.0);
        int calls = 0;
        run.manager->ShowRewardVideoWithCallback([&calls](bool) {
            // Counted before the throw, so a call that ends in an exception is included. The count
            // stays at 1 only if the controller gives up the callback even when it throws.
            ++calls;
            throw std::runtime_error("boom");
        });
        const std::size_t mark = run.Mark();
        EXPECT_NO_THROW(run.RunFor(20.0));
        EXPECT_EQ(calls, 1);
        // One exception, one line: neither the repeated event nor an outer handler reports it
        // again.
        EXPECT_EQ(run.LinesWith(mark, "Exception e=").size(), 1u);
        EXPECT_EQ(run.LevelOf(c.line), LogLevel::Error);
        EXPECT_FALSE(run.LinesWith(mark, "Reward ad request 111").empty())
            << "the next preload is still asked for";
        EXPECT_TRUE(run.LinesWith(0, "adnet: an event handler").empty())
            << "nothing left the controller";
    }
}

TEST_F(RewardedTest, TheDirectFacebookShowClearsTheRewardFlag) {
    settings.RotationVideoAdsList = {4};
    Launch();
    RunFor(3.0);
    // If this stayed true, a video closed without validation would be reported as rewarded.
    controller->IsVideoRewarded = true;  // left over from an earlier video
    controller->ShowFacebookRewardedVideo();
    // Checked straight after the call, before a frame runs, so it is the show itself that clears
    // the flag and not a later event.
    EXPECT_FALSE(controller->IsVideoRewarded);
}

}  // namespace
