/*
 * Follows the game from its startup scene to the menu and checks that the ad controller is wired
 * to the engine and the networks around it. The tests cover the first interstitials requested
 * through the menu's button, settings changed before Launch, and the pausing, destruction and
 * re-enabling of the controller's object. They judge the outcome by log lines, by the networks'
 * own counters and by whether the engine is paused.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace {

using adnet::Network;
using engine::LogLevel;
using Lines = std::vector<std::string>;

// An ASSERT in a helper leaves only the helper, so after a failed click the test body runs on and
// its later log comparisons fail as well.
struct StartupTest : adstest::AdsFixture, ::testing::Test {
    void ClickShowAd() {
        engine::Object* button = engine.Find("ShowAdButton");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->GetComponent<engine::Button>()->Click());
    }
};

TEST_F(StartupTest, LaunchShowsTheFirstInterstitialOnAdMobThenOneOnIronSource30SecondsLater) {
    Launch();
    EXPECT_TRUE(engine.FindIncludingInactive("LoadingPage")->activeSelf());
    RunFor(3.1);
    EXPECT_EQ(engine.activeScene().name, "Menu");
    EXPECT_FALSE(engine.FindIncludingInactive("LoadingPage")->activeSelf());
    // The Luma ready events have no request line before them: that network loads its placements
    // without being asked by the rotation.
    EXPECT_EQ(
        LinesSince(0),
        (Lines{"---------- AdController OnEnable", "---------- AdController Start",
               "------- SetInitialAdIndex", "--- Request AdWith Delay SessionCount=0",
               "-------- Request Admob Interstitial", "Reward ad request 111",
               "-------- RequestAdmob RewardedAd", "------- Handle Init Complete",
               "-------- Admob HandleAdLoaded event received",
               "---------- HandleRewardedAdLoaded event received",
               "---------- OnLumaAdsReady placementID=defaultVideo",
               "---------- OnLumaAdsReady placementID=rewardedVideo", "------- LoadFirst scene"}));
    for (const char* line : {"---------- AdController OnEnable", "---------- AdController Start",
                             "-------- RequestAdmob RewardedAd", "------- LoadFirst scene"})
        EXPECT_EQ(LevelOf(line), LogLevel::Error) << line;

    std::size_t mark = Mark();
    const double firstShow = engine.time().time;
    ClickShowAd();
    RunFor(7.0);
    EXPECT_EQ(LinesSince(mark),
              (Lines{"----- Show Admobe Interstitial Ad", "------ ShowAdmobInterstitial",
                     "----------- HandleAdOpened event received",
                     "----------- HandleAdClosed event received",
                     "--- Request AdWith Delay SessionCount=0",
                     "--------- Request IronSource Interstitial Ad",
                     "---------- Ironsource Interstitial ad ready event"}));
    EXPECT_EQ(Shows(Network::AdMob), 1);

    mark = Mark();
    ClickShowAd();  // too early
    EXPECT_EQ(LinesSince(mark), (Lines{"------- Wait for addelay or Ads Not Activated"}));

    // Waits for what is left of the 30 s, measured on the game clock. The ad held that clock for
    // 5.6 of the 7 s, so about 28.6 s remain.
    RunFor(firstShow + 30.0 - engine.time().time);
    mark = Mark();
    ClickShowAd();
    RunFor(7.0);
    EXPECT_EQ(LinesSince(mark), (Lines{"----- Show IronSource interstitial Ad",
                                       "------- Show IronSource Interstitial is Available=True",
                                       "---------- Ironsource Interstitial ad opened event",
                                       "---------- Ironsource Interstitial ad show succeeded event",
                                       "---------- Ironsource Interstitial ad closed event",
                                       "--- Request AdWith Delay SessionCount=0",
                                       "-------- Request Admob Interstitial",
                                       "-------- Admob HandleAdLoaded event received"}));
    EXPECT_EQ(Shows(Network::IronSource), 1);
    EXPECT_EQ(Shows(Network::AdMob), 1);
    EXPECT_EQ(manager->AdIndexAtRAdsList, 2);
}

TEST_F(StartupTest, SettingsReachTheNetworksAndTheRotation) {
    settings.AdmobInterstialID = "";  // an ad unit that does not exist
    settings.LumaID = "7654321";
    settings.RotationAdsList = {1, 4};
    settings.AdDelay = 5;
    Launch();
    EXPECT_EQ(controller->LumaID, "7654321");
    EXPECT_EQ(manager->AdDelay, 5);
    // The start value follows the setting: minus AdDelay, so 0 - (-5) = 5 s and the first show
    // need not wait.
    EXPECT_EQ(manager->LastAdShownTime, -5.0f);
    RunFor(3.0);
    // AdMob's failure to load must lead to a request to the other network in the list, Facebook
    // with code 4.
    EXPECT_TRUE(logged.Contains(
        "--------- HandleFailedToReceiveAd event received with message: unknown ad unit"));
    EXPECT_TRUE(logged.Contains("--------- Request Facebook Interstitial")) << "the chain went on";
}

// As on a phone, a full-screen ad pauses the game under it until it closes, and the network
// that wants to know hears of both.
TEST_F(StartupTest, AFullScreenAdPausesTheGameUntilItCloses) {
    Launch();
    RunFor(2.0);
    adstest::Rewards rewards;
    manager->ShowRewardVideoWithCallback(rewards.Callback());
    ASSERT_EQ(nets().adsOnScreen(), 1);
    EXPECT_TRUE(engine.paused());
    // The video is AdMob's, yet ironSource is told, because the notice follows the pause of the
    // game and not the network showing the ad.
    EXPECT_TRUE(nets().ironSource().applicationPaused());
    const double gameTime = engine.time().time;
    // After 15 s the video is still up, and the second that follows closes it. The callback must
    // stay silent until then.
    Frames(60 * 15);
    EXPECT_EQ(engine.time().time, gameTime);
    EXPECT_TRUE(rewards.calls.empty());

    Frames(60 * 1);
    EXPECT_EQ(nets().adsOnScreen(), 0);
    EXPECT_FALSE(engine.paused());
    EXPECT_FALSE(nets().ironSource().applicationPaused());
    // One notice for the pause and one for the resume.
    EXPECT_EQ(nets().counts(Network::IronSource).pauseNotices, 2);
    EXPECT_EQ(rewards.calls, std::vector<bool>{true});
}

TEST_F(StartupTest, PauseValidationAndDestructionReachTheNetworks) {
    Launch();
    RunFor(2.0);
    engine.SetPaused(true);
    EXPECT_TRUE(nets().ironSource().applicationPaused());
    engine.SetPaused(false);
    EXPECT_EQ(nets().counts(Network::IronSource).pauseNotices, 2);
    controller->ValidateIronSource();
    EXPECT_TRUE(logged.Contains(
        "adnet ironsource: integration check: app key 'test-ironsource-app-key', rewarded video "
        "initialised, interstitial initialised"));

    // The default lists hold no Facebook slot, so these ads are requested by hand to give the
    // destruction something to destroy. The pointers are copied first, since the controller cannot
    // be asked for them afterwards.
    controller->RequestFacebookInterstitial();
    controller->RequestFacebookRewardedVideo();
    auto interstitial = controller->FacebookInterstitialAd;
    auto rewarded = controller->FacebookRewardedVideoAd;
    // Starts an ad whose events fall due after the controller is gone. Were it still registered,
    // they would show up as OnLumaAds lines in the 10 s below.
    nets().luma().Show();
    engine.Destroy(*engine.Find("AdManager"));
    Frames(1);
    EXPECT_EQ(LevelOf("---------- AdController OnDestroy"), LogLevel::Error);
    EXPECT_TRUE(interstitial->destroyed());
    EXPECT_TRUE(rewarded->destroyed());
    const std::size_t mark = Mark();
    RunFor(10.0);
    EXPECT_TRUE(LinesWith(mark, "OnLumaAds").empty()) << "no longer a Luma listener";
}

TEST_F(StartupTest, DisablingAndEnablingTheControllerDoesNotDoubleItsHandlers) {
    Launch();
    RunFor(2.0);
    controller->SetEnabled(false);
    controller->SetEnabled(true);
    const std::size_t mark = Mark();
    controller->RequestIronSourceInterstitialAd();
    RunFor(2.0);
    // One request must give one ready line; handlers left attached by the disabling would be
    // joined by a second set and log it twice.
    EXPECT_EQ(LinesWith(mark, "---------- Ironsource Interstitial ad ready event").size(), 1u);
    EXPECT_EQ(logged.Count("---------- AdController OnEnable"), 2);
}

}  // namespace
