/*
 * Checks which network gets an interstitial or rewarded request as the two rotations walk their
 * lists, and what the controller requests next. Launch builds the game and runs the set-up, RunFor
 * and Frames let it play, and a test then calls the manager directly. Mark notes a place in the
 * log and LinesSince returns what came after it, so an exact comparison also fails on an extra or
 * reordered line. Lists are set before Launch, because set-up already sends requests from them.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "game/ads/PageType.h"

namespace {

using adnet::Network;
using engine::LogLevel;
using Lines = std::vector<std::string>;

struct RotationTest : adstest::AdsFixture, ::testing::Test {};

// From an interstitial's show to its close, the game standing still: opening, 5 s, close.
constexpr double kAdOnScreen = 5.6;

// Set-up requests only what slot 0 of each list names, here AdMob both times. LastAdShownTime
// starts at minus AdDelay, so a show at time 0 already has 0 - (-30) = 30 s behind it.
TEST_F(RotationTest, SetUpStartsBothRotationsAndPreloadsTheirFirstSlots) {
    Launch();
    EXPECT_EQ(manager->AdIndexAtRAdsList, 0);
    EXPECT_EQ(manager->AdIndexAtVideoRAdsList, 0);
    EXPECT_EQ(LinesSince(0),
              (Lines{"---------- AdController OnEnable", "---------- AdController Start",
                     "------- SetInitialAdIndex", "--- Request AdWith Delay SessionCount=0",
                     "-------- Request Admob Interstitial", "Reward ad request 111",
                     "-------- RequestAdmob RewardedAd"}));
    EXPECT_EQ(LevelOf("-------- RequestAdmob RewardedAd"), LogLevel::Error);
    EXPECT_EQ(LevelOf("------- SetInitialAdIndex"), LogLevel::Info);
    EXPECT_EQ(manager->LastAdShownTime, -30.0f);
}

// Walks AdMob, ironSource, Luma and back to AdMob. The index moves during ShowAd, before the ad
// has opened, so the request sent after the close is already for the following slot.
TEST_F(RotationTest, InterstitialWalkWithTheDefaultListsAndAdDelay30) {
    Launch();
    RunFor(4.0);  // the menu is up; AdMob, ironSource rewarded and Luma have loaded

    std::size_t mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark),
              (Lines{"----- Show Admobe Interstitial Ad", "------ ShowAdmobInterstitial"}));
    EXPECT_EQ(manager->AdIndexAtRAdsList, 1);
    EXPECT_EQ(Shows(Network::AdMob), 1);
    mark = Mark();
    RunFor(7.0);
    EXPECT_EQ(LinesSince(mark), (Lines{"----------- HandleAdOpened event received",
                                       "----------- HandleAdClosed event received",
                                       "--- Request AdWith Delay SessionCount=0",
                                       "--------- Request IronSource Interstitial Ad",
                                       "---------- Ironsource Interstitial ad ready event"}));
    EXPECT_EQ(controller->AdmobInterstitialAd, nullptr) << "the closed AdMob ad is destroyed";

    // The game stood still for the 5.6 s the ad was up: 1.4 s of game time since the attempt.
    mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark), (Lines{"------- Wait for addelay or Ads Not Activated"}));
    EXPECT_EQ(LevelOf("------- Wait for addelay or Ads Not Activated"), LogLevel::Error);
    EXPECT_EQ(manager->AdIndexAtRAdsList, 1);

    // Brings the game time since the AdMob attempt up to the delay: 1.4 s have passed, and 5.6 +
    // 23 = 28.6 s follow with no ad up, which makes 30 s. The refused request above must not
    // restart the count, or this show would be refused too.
    RunFor(kAdOnScreen + 23.0);
    mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark), (Lines{"----- Show IronSource interstitial Ad",
                                       "------- Show IronSource Interstitial is Available=True"}));
    EXPECT_EQ(manager->AdIndexAtRAdsList, 2);
    mark = Mark();
    RunFor(7.0);
    EXPECT_EQ(LinesSince(mark), (Lines{"---------- Ironsource Interstitial ad opened event",
                                       "---------- Ironsource Interstitial ad show succeeded event",
                                       "---------- Ironsource Interstitial ad closed event",
                                       "--- Request AdWith Delay SessionCount=0",
                                       "-------- Request Admob Interstitial",
                                       "-------- Admob HandleAdLoaded event received"}))
        << "slot 3 is the Luma network's: AdMob is the stand-by";

    RunFor(kAdOnScreen + 23.0);
    mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark),
              (Lines{"----- Show Luma interstitial Ad", "------- Show Luma Interstitial Ad"}));
    EXPECT_EQ(manager->AdIndexAtRAdsList, 0);
    EXPECT_EQ(Shows(Network::Luma), 1);
    mark = Mark();
    // The index is back at 0, so the request after Luma's ad is for AdMob. The stand-by loaded one
    // slot earlier is still unused, so that request returns early instead of loading a second ad.
    RunFor(7.0);
    EXPECT_EQ(LinesSince(mark), (Lines{"-------- OnLumaAdsDidStart",
                                       "------- OnLumaAds Did Finish placementID=defaultVideo",
                                       "------- OnLumaAds Did Finish showresult is finished",
                                       "------- Luma ad finished Requesting Next Interstitial ad",
                                       "---------- Requesting Interstitial Ad again from update",
                                       "--- Request AdWith Delay SessionCount=0",
                                       "-------- Request Admob Interstitial",
                                       "------ Admob Ad Ready Already(interstitial) so returning",
                                       "---------- OnLumaAdsReady placementID=defaultVideo"}));

    RunFor(kAdOnScreen + 23.0);
    mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark).front(), "----- Show Admobe Interstitial Ad");
    EXPECT_EQ(Shows(Network::AdMob), 2);
}

// Rewarded videos do not wait for AdDelay: they are asked for 17 s apart, less than 30, and still
// shown. The fourth step repeats the first to prove that the index wraps from 2 to 0.
TEST_F(RotationTest, RewardedWalkWithTheDefaultLists) {
    Launch();
    RunFor(4.0);
    adstest::Rewards rewards;
    const struct {
        const char* show;
        Network network;
        int nextIndex;
    } steps[] = {
        {"-------- Reward callback Show Admob reward based video", Network::AdMob, 1},
        {"-------- Reward callback Show IronSource reward based video", Network::IronSource, 2},
        {"-------- Reward callback Show Luma reward based video", Network::Luma, 0},
        {"-------- Reward callback Show Admob reward based video", Network::AdMob, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.show);
        // Compared as a difference, because AdMob comes up twice in the steps and has one show
        // behind it the second time.
        const int shownBefore = Shows(step.network);
        const std::size_t mark = Mark();
        manager->ShowRewardVideoWithCallback(rewards.Callback());
        const Lines lines = LinesSince(mark);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], step.show);
        EXPECT_EQ(manager->AdIndexAtVideoRAdsList, step.nextIndex);
        EXPECT_EQ(Shows(step.network), shownBefore + 1);
        RunFor(17.0);
    }
    EXPECT_EQ(rewards.calls, (std::vector<bool>{true, true, true, true}));
    // Set-up, then a stand-by for slot 1 (ironSource) after each AdMob video; the stand-by is
    // still loaded when slots 2 and 0 ask for it.
    EXPECT_EQ(nets().counts(Network::AdMob).rewarded.loads, 3);
}

// Sets the clock by hand to hit the limit. 129.99 - 100 = 29.99 is refused and 130 - 100 = 30
// passes, so the limit itself is included. The refusal must leave LastAdShownTime alone: had it
// become 129.99, only 0.01 s would have passed at 130.
TEST_F(RotationTest, TheGatePassesExactlyAdDelaySecondsAfterTheLastAttempt) {
    Launch();
    RunFor(2.0);
    engine.time().time = 100.0;
    manager->ShowAd();
    EXPECT_EQ(manager->LastAdShownTime, 100.0f);
    EXPECT_EQ(manager->AdIndexAtRAdsList, 1);
    while (nets().adsOnScreen() > 0) Frames(1);  // no request is taken while it shows
    engine.time().time = 129.99;
    manager->ShowAd();
    EXPECT_EQ(manager->AdIndexAtRAdsList, 1) << "refused 10 ms early";
    engine.time().time = 130.0;
    manager->ShowAd();
    EXPECT_EQ(manager->AdIndexAtRAdsList, 2) << "passes at exactly 30 s";

    // The same over frames: 30 s of 1/60 s steps of game time after an attempt, which do not
    // count the time its ad stood the game still.
    const double last = engine.time().time;
    while (nets().adsOnScreen() > 0) Frames(1);
    RunFor(30.0);
    // The start time was taken before the wait for the close, so a difference of 30 also proves
    // that those frames added no game time. The tolerance absorbs the rounding of 1800 added
    // steps.
    ASSERT_NEAR(engine.time().time - last, 30.0, 1e-4);
    manager->ShowAd();
    EXPECT_EQ(manager->AdIndexAtRAdsList, 0);
}

// The fail page of a level asks while the second chance's video still plays: the slot is kept
// for the next page that asks, and nothing is shown back to back after the close.
TEST_F(RotationTest, ARequestWhileAnAdIsOnScreenIsNeitherShownNorCounted) {
    Launch();
    RunFor(4.0);
    adstest::Rewards rewards;
    manager->ShowRewardVideoWithCallback(rewards.Callback());
    ASSERT_EQ(nets().adsOnScreen(), 1);
    const std::size_t mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark), (Lines{"------- An ad is on screen, ShowAd request not taken"}));
    // Unlike an attempt with nothing ready, a request turned away here moves neither the index nor
    // the time, so the one after the close passes without a 30 s wait. The video does not start
    // that delay either.
    EXPECT_EQ(manager->AdIndexAtRAdsList, 0);
    EXPECT_EQ(manager->LastAdShownTime, -30.0f);

    RunFor(20.0);
    EXPECT_EQ(rewards.calls, std::vector<bool>{true});
    EXPECT_EQ(nets().adsOnScreen(), 0) << "not replayed after the close";
    EXPECT_EQ(nets().counts(Network::AdMob).interstitial.shows, 0);
    manager->ShowAd();
    EXPECT_EQ(nets().counts(Network::AdMob).interstitial.shows, 1);
    EXPECT_EQ(manager->AdIndexAtRAdsList, 1);
}

// An attempt counts once the gate lets it through, whether or not an ad appears. After AdMob the
// other interstitials are tried, and when none is ready the index and the delay still move as
// after a real show.
TEST_F(RotationTest, AnAttemptWithNothingReadyStillCountsAndMovesOn) {
    // Given before Launch so that the requests sent during set-up go unfilled as well.
    Ads("fill never");
    Launch();
    RunFor(4.0);
    std::size_t mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark),
              (Lines{"----- Show Admobe Interstitial Ad", "------ ShowAdmobInterstitial",
                     "------- Admob Interstitial not ready try for other interstitial",
                     "--------- ShowOtherInterstitial Ad currentType=Admob",
                     "------ Ads not ready to display"}));
    EXPECT_EQ(manager->AdIndexAtRAdsList, 1);
    RunFor(10.0);
    mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark), (Lines{"------- Wait for addelay or Ads Not Activated"}));
}

// Codes 1 to 4 select AdMob, ironSource, Luma and Facebook, while 0 and 5 select nothing. A flag
// is set when its code occurs in the list, wherever it stands.
TEST_F(RotationTest, ListsDecideFlagsAndRequestableCounts) {
    struct Case {
        std::vector<int> interstitial, video;
        // Luma is in neither count, and ironSource is not in the rewarded one. So {1, 2, 3} gives
        // 2 for interstitials but 1 for rewarded videos, and {4, 1, 4} gives 2 because a repeated
        // code counts once.
        int interstitialCount, rewardedCount;
        std::vector<bool> flags;  // AdMob, ironSource, Luma, Facebook: interstitial then rewarded
    };
    const Case cases[] = {
        {{1, 1, 4}, {2, 3}, 2, 0, {1, 0, 0, 1, 0, 1, 1, 0}},
        {{1, 2, 3}, {1, 2, 3}, 2, 1, {1, 1, 1, 0, 1, 1, 1, 0}},
        {{1, 2, 3, 4}, {4, 1, 4}, 3, 2, {1, 1, 1, 1, 1, 0, 0, 1}},
        {{3}, {3}, 0, 0, {0, 0, 1, 0, 0, 0, 1, 0}},
        {{0, 5}, {0, 5}, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{}, {}, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.interstitial) + " " +
                     ::testing::PrintToString(c.video));
        // Each case needs a fixture of its own, because the flags and counts are worked out from
        // the lists during set-up.
        adstest::AdsFixture run;
        run.settings.RotationAdsList = c.interstitial;
        run.settings.RotationVideoAdsList = c.video;
        run.Launch();
        const game::AdController& a = *run.controller;
        EXPECT_EQ(a.possibleInterstitialRequestTypeCount, c.interstitialCount);
        EXPECT_EQ(a.possibleRewardedRequestTypeCount, c.rewardedCount);
        EXPECT_EQ((std::vector<bool>{a.IsEnableAdmobInterstitial, a.IsEnableIronSourceInterstitial,
                                     a.IsEnableLumaInterstitial, a.IsEnableFacebookInterstitial,
                                     a.IsEnableAdmobReward, a.IsEnableIronSourceReward,
                                     a.IsEnableLumaReward, a.IsEnableFacebookReward}),
                  c.flags);
    }
}

// The two shows meet codes 5 and 0. Both log the same error and move the index, from 0 to 1 and
// then to 2, so a slot without a network cannot hold up the rotation.
TEST_F(RotationTest, ASlotHolding0Or5ActivatesNothingButStillMovesOn) {
    settings.RotationAdsList = {5, 0, 1};
    Launch();
    EXPECT_TRUE(LinesWith(0, "Interstitial").empty()) << "nothing requested for code 5";
    RunFor(2.0);
    for (int expectedIndex : {1, 2}) {
        const std::size_t mark = Mark();
        manager->ShowAd();
        EXPECT_EQ(LinesSince(mark), (Lines{"----------- Ads Not Activated"}));
        EXPECT_EQ(manager->AdIndexAtRAdsList, expectedIndex);
        // A slot without a network starts the delay as well; without these 30 s the next ShowAd
        // would log the wait line instead.
        engine.time().time += 30;
    }
    EXPECT_EQ(LevelOf("----------- Ads Not Activated"), LogLevel::Error);
    const std::size_t mark = Mark();
    manager->RequestAd();
    EXPECT_EQ(LinesSince(mark), (Lines{"--- Request AdWith Delay SessionCount=0",
                                       "-------- Request Admob Interstitial"}));
}

// Nothing here may fail on looking up a slot that does not exist. The rewarded request gets
// neither a video nor an immediate answer: its callback stays stored until
// VideoWatchedSuccessfully reports a result.
TEST_F(RotationTest, EmptyListsRequestNothingAndOnlyKeepTheCallback) {
    settings.RotationAdsList = {};
    settings.RotationVideoAdsList = {};
    Launch();
    // Two searches, because the interstitial line has a space between these two words and the
    // rewarded line has none.
    EXPECT_TRUE(LinesWith(0, "Request Admob").empty());
    EXPECT_TRUE(LinesWith(0, "RequestAdmob").empty());
    RunFor(4.0);
    std::size_t mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark), (Lines{"------- Wait for addelay or Ads Not Activated"}));
    adstest::Rewards rewards;
    mark = Mark();
    manager->ShowRewardVideoWithCallback(rewards.Callback());
    EXPECT_EQ(
        LinesSince(mark),
        (Lines{
            "------------ ShowRewardVideoWithCallback Ad ----------- AdIndexAtVideoRAdsList=0"}));
    EXPECT_TRUE(static_cast<bool>(manager->RewardSuccessEvent));
    // Hands the result to the stored callback and leaves none behind, so a later report cannot
    // answer the same request again.
    manager->VideoWatchedSuccessfully(false);
    EXPECT_EQ(rewards.calls, (std::vector<bool>{false}));
    EXPECT_FALSE(static_cast<bool>(manager->RewardSuccessEvent));
}

// Loads the scene by hand with a tick of zero seconds, then resets the rotation to index -1. In
// that state a rewarded request must keep its callback without looking up a slot or moving the
// index.
TEST_F(RotationTest, BeforeSetUpShowsOnlyWaitOrStoreTheCallback) {
    engine.RegisterScene("Startup", [this](engine::Engine& e) { BuildStartupScene(e); });
    engine.LoadScene(0);
    engine.Tick(0);
    manager->SetDefaultValues();  // back to the state between creation and the first frame
    std::size_t mark = Mark();
    manager->ShowAd();
    EXPECT_EQ(LinesSince(mark), (Lines{"------- Wait for addelay or Ads Not Activated"}));
    adstest::Rewards rewards;
    manager->ShowRewardVideoWithCallback(rewards.Callback());
    EXPECT_EQ(manager->AdIndexAtVideoRAdsList, -1);
    EXPECT_TRUE(static_cast<bool>(manager->RewardSuccessEvent));
}

// Runs the set-up twice with no frame in between, so both runs meet the ads in the same state and
// their logs can be compared. The remote run writes its extra line second; without it the two must
// be equal.
TEST_F(RotationTest, SetUpWithRemoteDataOnlyAddsOneErrorLine) {
    Launch();
    std::size_t mark = Mark();
    manager->SetInitialAdIndex(false);
    Lines plain = LinesSince(mark);
    mark = Mark();
    manager->SetInitialAdIndex(true);
    Lines remote = LinesSince(mark);
    ASSERT_EQ(remote.size(), plain.size() + 1);
    EXPECT_EQ(remote[1], "----- Set Initial AdIndex Got xml data");
    EXPECT_EQ(LevelOf("----- Set Initial AdIndex Got xml data"), LogLevel::Error);
    remote.erase(remote.begin() + 1);
    EXPECT_EQ(remote, plain);
    EXPECT_EQ(manager->AdIndexAtRAdsList, 0);
}

// A request with a bad index first logs its usual line; the failed lookup is then caught and
// logged within the request, so the caller sees no exception. Both kinds of request use the same
// exception text.
TEST_F(RotationTest, AnIndexOutsideItsListIsCaughtInRequestsAndSkippedInShows) {
    Launch();
    manager->AdIndexAtRAdsList = 7;
    manager->AdIndexAtVideoRAdsList = -1;
    const std::size_t mark = Mark();
    manager->RequestAd();
    manager->RequestRewardVideo();
    EXPECT_EQ(LinesSince(mark),
              (Lines{"--- Request AdWith Delay SessionCount=0",
                     "Request Ad With Delay exception=rotation index 7 is outside a list of 3",
                     "Reward ad request 111",
                     "Request Ad With Delay exception=rotation index -1 is outside a list of 3"}));
    // A list shortened under a running rotation: the slot shows nothing and the walk wraps.
    manager->RotationAdsList = {2};
    // Valid in the old list of three, but past the end of {2}. The show treats it as a slot
    // without a network, and the step after it lands on 0 instead of 3.
    manager->AdIndexAtRAdsList = 2;
    manager->ShowAd();
    EXPECT_TRUE(logged.Contains(LogLevel::Error, "----------- Ads Not Activated"));
    EXPECT_EQ(manager->AdIndexAtRAdsList, 0);
}

TEST_F(RotationTest, PageReportsAndToastsAreLogLinesOnly) {
    Launch();
    const std::size_t mark = Mark();
    manager->RunActions(game::PageType::LvlSelection, 4, 999);
    manager->RunActions(game::PageType::Store, 0, 0);
    manager->ShowToast("hello");
    EXPECT_EQ(
        LinesSince(mark),
        (Lines{"------- RunActions pageType=LvlSelection Currentlevelnumber4",
               "------- RunActions pageType=Store Currentlevelnumber0", "ShowToast msg=hello"}));
    EXPECT_EQ(LevelOf("------- RunActions pageType=Store Currentlevelnumber0"), LogLevel::Error);
    // Entry i must be the name of the enumerator with value i, so inserting or reordering page
    // types breaks this comparison.
    const char* names[] = {"Menu",   "LvlSelection", "Upgrade", "InGame",    "LC",
                           "LF",     "PreLF",        "PLFToLF", "PLFToGame", "LCPage",
                           "LFPage", "Pause",        "Resume",  "Settings",  "Store"};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(game::PageTypeName(static_cast<game::PageType>(i)), names[i]);
}

}  // namespace
