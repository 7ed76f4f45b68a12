/*
 * Drives the interstitial side of AdController against simulated ad networks and judges it by its
 * log lines, show counts and public fields. A test sets the rotation list and network commands,
 * launches the start-up scene, lets time pass so that loads finish, and then asks for a show. The
 * rotation list must be set before Launch, which copies the settings into the manager and
 * controller. Table tests build a new game for each row, so that no loaded ad, counter or log line
 * carries over.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace {

using adnet::Network;
using Lines = std::vector<std::string>;

// All four networks in the interstitial rotation; no rewarded rotation, so that only
// interstitial lines are logged after set-up.
struct Interstitials : adstest::AdsFixture {
    // Rotation codes are 1 AdMob, 2 ironSource, 3 Luma and 4 Facebook. A test can still replace
    // these lists until it calls Launch.
    Interstitials() {
        settings.RotationAdsList = {1, 2, 3, 4};
        settings.RotationVideoAdsList = {};
    }
    // Loads every requestable network once and lets the Luma network load by itself.
    void LoadAll() {
        // Launch may already have asked for one of these networks, depending on the rotation.
        // Asking for all three makes every row start from the same state, whichever network leads
        // the list.
        controller->RequestAdmobInterstitial();
        controller->RequestIronSourceInterstitialAd();
        controller->RequestFacebookInterstitial();
        RunFor(3.0);
    }
};

// Interstitials is kept apart from ::testing::Test so that table tests can create it as a plain
// local object, once per row.
struct InterstitialTest : Interstitials, ::testing::Test {};

// The chain tries AdMob, ironSource, Facebook, Luma in that order, leaving out the network that
// was asked first. A failed ironSource show therefore goes to AdMob and then to Facebook.
TEST_F(InterstitialTest, FallBackOrderIsFixedAndSkipsTheNetworkThatFailed) {
    struct Case {
        const char* name;
        std::vector<std::string> commands;  // before launch
        // A pointer to a member function lets each row choose the network at which the chain is
        // entered.
        void (game::AdController::*show)();
        Network shown;
        Lines lines;
    };
    using C = game::AdController;
    // Falling back to AdMob writes no line of its own, so the rows that enter at ironSource and
    // end at AdMob stop at the currentType line. The other fall-backs name the networks they
    // passed over.
    const Case cases[] = {
        {"AdMob ready",
         {},
         &C::ShowAdmobInterstitial,
         Network::AdMob,
         {"------ ShowAdmobInterstitial"}},
        {"AdMob empty: ironSource",
         {"admob fill never"},
         &C::ShowAdmobInterstitial,
         Network::IronSource,
         {"------ ShowAdmobInterstitial",
          "------- Admob Interstitial not ready try for other interstitial",
          "--------- ShowOtherInterstitial Ad currentType=Admob",
          "------ Admob Interstitial not ready, Show IronSource Interstital"}},
        {"ironSource empty: AdMob first, silently",
         {"ironsource fill never"},
         &C::ShowIronSourceInterstitialAd,
         Network::AdMob,
         {"------- Show IronSource Interstitial is Available=False",
          "------- Ironsource Interstitial not ready try for other interstitial",
          "--------- ShowOtherInterstitial Ad currentType=IronSource"}},
        {"ironSource and AdMob empty: Facebook",
         {"ironsource fill never", "admob fill never"},
         &C::ShowIronSourceInterstitialAd,
         Network::Facebook,
         {"------- Show IronSource Interstitial is Available=False",
          "------- Ironsource Interstitial not ready try for other interstitial",
          "--------- ShowOtherInterstitial Ad currentType=IronSource",
          "------ Admob and Ironsource Interstitial not ready, show Facebook Interstital"}},
        {"Facebook, AdMob and ironSource empty: Luma",
         {"facebook fill never", "admob fill never", "ironsource fill never"},
         &C::ShowFacebookInterstitial,
         Network::Luma,
         {"-------- Show FacebookInterstitial IsFacebookInterstitialLoaded=False",
          "------- Facebook Interstitial not ready try for other interstitial",
          "--------- ShowOtherInterstitial Ad currentType=Facebook",
          "------ Admob Ironsource and Facebook Interstitial not ready, show Luma Interstital"}},
        {"Facebook ready",
         {},
         &C::ShowFacebookInterstitial,
         Network::Facebook,
         {"-------- Show FacebookInterstitial IsFacebookInterstitialLoaded=True"}},
        {"Luma ready",
         {},
         &C::ShowLumaInterstitialAd,
         Network::Luma,
         {"------- Show Luma Interstitial Ad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Interstitials run;
        // Commands go in before Launch because launching already starts the first load, which
        // would otherwise be filled.
        for (const auto& command : c.commands) run.Ads(command);
        run.Launch();
        run.LoadAll();
        // Taken after loading, so set-up lines stay out. No frame runs between the show and the
        // comparison, so the lines are those written inside the call itself; opened and closed
        // events arrive later.
        const std::size_t mark = run.Mark();
        (run.controller->*c.show)();
        EXPECT_EQ(run.LinesSince(mark), c.lines);
        // Looks at every network, which also catches a chain that goes on and shows a second ad
        // after one has succeeded.
        for (Network n : adnet::kAllNetworks)
            EXPECT_EQ(run.Shows(n), n == c.shown ? 1 : 0) << adnet::NetworkName(n);
    }
}

// Fall-back is limited to networks in the rotation list. Here AdMob and ironSource are listed but
// empty, Luma failed to start, and Facebook is loaded but not listed, so the chain must run out.
TEST_F(InterstitialTest, NothingReadyEndsTheChainWithItsLine) {
    Ads("admob fill never");
    Ads("ironsource fill never");
    Ads("luma init-fail");
    settings.RotationAdsList = {1, 2, 3};  // Facebook is loaded but not in the rotation
    Launch();
    LoadAll();
    // Without a loaded Facebook ad the test would pass for the wrong reason, as Facebook would be
    // skipped for being empty.
    ASSERT_TRUE(controller->IsFacebookInterstitialLoaded);
    const std::size_t mark = Mark();
    controller->ShowLumaInterstitialAd();
    EXPECT_EQ(LinesSince(mark),
              (Lines{"------- Show Luma Interstitial Ad",
                     "------- Luma Interstitial not ready try for other interstitial",
                     "--------- ShowOtherInterstitial Ad currentType=Luma",
                     "------ Ads not ready to display"}));
    EXPECT_EQ(nets().adsOnScreen(), 0);
}

// A failed load asks for the next network in list order until each requestable network has had one
// turn. Luma is not requestable: {1, 2, 3} gives AdMob, ironSource and a stop at 2, while {4, 1,
// 2} gives three requests.
TEST_F(InterstitialTest, LoadFailureChainsAreBoundedByTheRequestableCount) {
    struct Case {
        std::vector<int> list;
        Lines requests;
    };
    const char* admob = "-------- Request Admob Interstitial";
    const char* iron = "--------- Request IronSource Interstitial Ad";
    const char* fb = "--------- Request Facebook Interstitial";
    const Case cases[] = {
        {{1, 2, 3}, {admob, iron}},
        {{1, 2, 4}, {admob, iron, fb}},
        {{1, 4}, {admob, fb}},
        {{2, 4, 1}, {iron, fb, admob}},
        {{4, 2}, {fb, iron}},
        {{4, 1, 2}, {fb, admob, iron}},
        {{4}, {fb}},
        {{3, 2}, {iron}},  // code 3 takes ironSource as stand-by; one requestable network
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.list));
        Interstitials run;
        run.settings.RotationAdsList = c.list;
        // Naming no network makes this apply to all of them, so each load fails and the chain runs
        // to its limit.
        run.Ads("interstitial fill never");
        run.Launch();
        // Long enough for the whole chain to fail and for an unwanted extra request to show up.
        run.RunFor(10.0);
        Lines requests;
        for (const std::string& line : run.LinesSince(0))
            if (line == admob || line == iron || line == fb) requests.push_back(line);
        EXPECT_EQ(requests, c.requests);
        // The counter has to agree with the logged requests, since it is what stops the chain.
        EXPECT_EQ(run.controller->RequestInterstitialLoopCheckCount,
                  static_cast<int>(c.requests.size()));
    }
}

// The request line is logged before the check for a loaded ad. The early return must leave the
// loop counter alone, or it would use up a turn of the failure chain, and must start no second
// load.
TEST_F(InterstitialTest, AnAdMobAdStillLoadedIsNotRequestedAgain) {
    Launch();
    RunFor(2.0);
    const int before = controller->RequestInterstitialLoopCheckCount;
    const std::size_t mark = Mark();
    controller->RequestAdmobInterstitial();
    EXPECT_EQ(LinesSince(mark),
              (Lines{"-------- Request Admob Interstitial",
                     "------ Admob Ad Ready Already(interstitial) so returning"}));
    EXPECT_EQ(controller->RequestInterstitialLoopCheckCount, before);
    EXPECT_EQ(nets().counts(Network::AdMob).interstitial.loads, 1);
}

TEST_F(InterstitialTest, EventsOfEachNetworkLogTheirLines) {
    Ads("interstitial clicks");
    Launch();
    LoadAll();
    struct Case {
        void (game::AdController::*show)();
        Lines lines;
    };
    using C = game::AdController;
    const Case cases[] = {
        {&C::ShowAdmobInterstitial,
         {"----------- HandleAdOpened event received",
          "---------HandleAdLeavingApplication event received",
          "----------- HandleAdClosed event received"}},
        {&C::ShowIronSourceInterstitialAd,
         {"---------- Ironsource Interstitial ad opened event",
          "---------- Ironsource Interstitial ad show succeeded event",
          "---------- Ironsource Interstitial ad clicked event",
          "---------- Ironsource Interstitial ad closed event"}},
        {&C::ShowFacebookInterstitial,
         {"-------FB Interstitial ad logged impression.", "-------FB Interstitial ad clicked.",
          "-------FB Interstitial ad did close."}},
    };
    // Keeps hold of the ad about to be shown, because the close puts a new one into the
    // controller's field.
    const auto admobShown = controller->AdmobInterstitialAd;
    for (const Case& c : cases) {
        const std::size_t mark = Mark();
        (controller->*c.show)();
        // Each ad must be closed before the next row shows its own, as only one may be on screen
        // by default.
        RunFor(7.0);
        Lines events;
        // The close also triggers a new load, whose lines are filtered out by "loaded", "Loaded"
        // and "ready". The search is case-sensitive: "Interstitial ad" matches event lines but not
        // request lines, which say "Interstitial Ad".
        for (const std::string& line : LinesSince(mark))
            if (line.find("Loaded") == std::string::npos &&
                line.find("loaded") == std::string::npos &&
                line.find("ready") == std::string::npos &&
                (line.find("event received") != std::string::npos ||
                 line.find("Interstitial ad") != std::string::npos))
                events.push_back(line);
        EXPECT_EQ(events, c.lines);
    }
    EXPECT_TRUE(admobShown->destroyed());
    EXPECT_NE(controller->AdmobInterstitialAd, admobShown) << "the close asked for a new one";
    EXPECT_TRUE(controller->IsFacebookInterstitialDidClose);
    EXPECT_TRUE(controller->FacebookInterstitialAd->destroyed()) << "disposed at its close";
}

// With Facebook alone in the list the limit is one request, so its failure must not start another.
// The second half covers a show that fails because the screen is taken.
TEST_F(InterstitialTest, AFailedLoadOrShowOnlyLogsAndChainsWithinItsCount) {
    settings.RotationAdsList = {4};
    Ads("facebook fill never");
    Launch();
    RunFor(2.0);
    EXPECT_TRUE(logged.Contains("-------FB Interstitial ad failed to load with error: no fill"));
    EXPECT_EQ(nets().counts(Network::Facebook).interstitial.loads, 1)
        << "rotation 4 alone: no retry";

    // Both are requested by hand, since a rotation of 4 alone never asks for ironSource.
    controller->RequestIronSourceInterstitialAd();
    controller->RequestAdmobRewardedAd();
    RunFor(2.0);
    controller->ShowAdmobRewardedAd();  // takes the screen
    const std::size_t mark = Mark();
    controller->ShowIronSourceInterstitialAd();
    // The failure arrives as an event, so some time has to pass before it is logged.
    RunFor(0.5);
    EXPECT_EQ(LinesWith(mark, "Ironsource Interstitial"),
              (Lines{"---------- Ironsource Interstitial ad show failed event error=another ad is "
                     "on screen"}));
    // A show refused because of another ad must not use up the loaded one.
    EXPECT_TRUE(controller->IsIronSourceInterstitialAdAvailable());
}

// The ad ends without a close event. The screen must still be freed and the game told to resume,
// but the usual request after a close must not follow.
TEST_F(InterstitialTest, FacebookActivityDestroyedWithoutClose) {
    Ads("facebook interstitial activity-destroyed");
    Launch();
    LoadAll();
    const std::size_t mark = Mark();
    controller->ShowFacebookInterstitial();
    RunFor(7.0);
    EXPECT_EQ(LinesWith(mark, "-------FB").back(),
              "-------FB Interstitial activity destroyed without being closed first.");
    EXPECT_EQ(LinesSince(mark).back(), "Game should resume.");
    EXPECT_TRUE(LinesWith(mark, "Request AdWith Delay").empty()) << "no re-request of its own";
    EXPECT_EQ(nets().adsOnScreen(), 0);
}

TEST_F(InterstitialTest, ANewFacebookRequestForgetsTheReplacedLoadedAd) {
    Launch();
    controller->RequestFacebookInterstitial();
    RunFor(2.0);
    ASSERT_TRUE(controller->IsFacebookInterstitialLoaded);
    // Replaces the loaded object at once, while its successor loads later. The loaded flag must
    // drop in the same call, because the show below comes before any frame has run.
    controller->RequestFacebookInterstitial();
    EXPECT_FALSE(controller->IsFacebookInterstitialLoaded)
        << "the new object has not loaded; showing it would show nothing";
    const std::size_t mark = Mark();
    controller->ShowFacebookInterstitial();
    EXPECT_EQ(LinesWith(mark, "not ready").front(),
              "------- Facebook Interstitial not ready try for other interstitial");
    EXPECT_EQ(Shows(Network::AdMob), 1) << "fell back to the loaded AdMob interstitial";
}

// If the close handler destroyed whatever the field holds, it would throw away the newer ad and
// leave the closed one alive. It has to act on the ad that raised the event.
TEST_F(InterstitialTest, AnAdMobCloseOnlyDestroysTheAdThatClosed) {
    Ads("overlap on");
    Launch();
    RunFor(2.0);
    controller->ShowAdmobInterstitial();
    auto shown = controller->AdmobInterstitialAd;
    controller->RequestAdmobInterstitial();  // a newer ad while the first is on screen
    auto newer = controller->AdmobInterstitialAd;
    // Proves that the ad on screen no longer counts as loaded; otherwise the request would have
    // returned early and both pointers would be the same.
    ASSERT_NE(shown, newer);
    RunFor(7.0);
    EXPECT_TRUE(logged.Contains("----------- HandleAdClosed event received"));
    EXPECT_EQ(controller->AdmobInterstitialAd, newer);
    EXPECT_TRUE(newer->IsLoaded());
}

}  // namespace
