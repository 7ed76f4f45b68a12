/*
 * Drives three ad network interfaces on a simulated clock and compares the callbacks they make.
 * The fixtures turn callbacks into trace lines through Note, so a test subscribes, starts or
 * registers, acts, lets RunFor advance the clock, compares and clears the trace. By default a
 * start-up takes 0.5 s, a load 1 s and a show 0.1 s to open, and a watched rewarded ad closes 15.5
 * s after opening; the expected times are sums of these. The clock runs on through a test, so
 * later times include the earlier runs.
 */
#include <gtest/gtest.h>

#include "NetworksFixture.h"
#include "adnet/AdMob.h"
#include "adnet/Facebook.h"
#include "adnet/IronSource.h"
#include "adnet/Luma.h"

namespace {

using adnet::Network;
using adnet::ironsource::AdUnit;
using adnet::luma::ShowResult;

struct IronSourceTest : adnettest::NetworksFixture, ::testing::Test {
    adnet::ironsource::Agent& agent = nets.ironSource();

    void Record() {
        agent.InterstitialReady += [this] { Note("ready"); };
        agent.InterstitialLoadFailed +=
            [this](const auto& e) { Note("load failed: " + e.description); };
        agent.InterstitialShowSucceeded += [this] { Note("show succeeded"); };
        agent.InterstitialShowFailed +=
            [this](const auto& e) { Note("show failed: " + e.description); };
        agent.InterstitialClicked += [this] { Note("clicked"); };
        agent.InterstitialOpened += [this] { Note("opened"); };
        agent.InterstitialClosed += [this] { Note("closed"); };
        agent.RewardedOpened += [this] { Note("video opened"); };
        agent.RewardedClicked += [this](const auto& p) { Note("video clicked " + p.name); };
        agent.RewardedClosed += [this] { Note("video closed"); };
        agent.RewardedAvailabilityChanged +=
            [this](bool a) { Note(a ? "available" : "unavailable"); };
        agent.RewardedStarted += [this] { Note("video started"); };
        agent.RewardedEnded += [this] { Note("video ended"); };
        agent.RewardedRewarded += [this](const auto& p) {
            Note("rewarded " + std::to_string(p.rewardAmount) + " " + p.rewardName);
        };
        agent.RewardedShowFailed +=
            [this](const auto& e) { Note("video show failed: " + e.description); };
    }
};

TEST_F(IronSourceTest, InterstitialsLoadOnRequestOnceTheirUnitIsInitialised) {
    Record();
    // Without Init the load still takes its second, then fails at 1.00. Init follows at 1.50 and
    // ends at 2.00; the load requested along with it waits for that, so ready is due at 3.00.
    agent.LoadInterstitial();
    RunFor(1.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"1.00 load failed: network not initialised"}));
    trace.clear();
    agent.Init("key", {AdUnit::Interstitial});
    agent.LoadInterstitial();
    RunFor(2.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"3.00 ready"}));
    EXPECT_TRUE(agent.IsInterstitialReady());
    trace.clear();
    Ads("ironsource interstitial clicks");
    // Shown at 3.50, the ad opens 0.1 s later, is clicked 1 s after that and closes 5.5 s after
    // the opening, at 9.10. It is then used up and no longer ready.
    agent.ShowInterstitial();
    RunFor(6.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"3.60 opened", "3.60 show succeeded", "4.60 clicked",
                                               "9.10 closed"}));
    EXPECT_FALSE(agent.IsInterstitialReady());
}

TEST_F(IronSourceTest, RewardedVideosLoadByThemselvesRetryAndReload) {
    Record();
    // The automatic load starts when initialisation ends at 0.50 and fails at 1.50 without an
    // event, since availability didn't change. The retry comes 5 s later, at 6.50, when fill is
    // back on, and its load ends at 7.50.
    Ads("ironsource rewarded fill never");
    Ads("ironsource retry 5");
    agent.Init("key", {AdUnit::RewardedVideo});
    RunFor(3.0);
    Ads("ironsource rewarded fill always");
    RunFor(5.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"7.50 available"}));
    EXPECT_TRUE(agent.IsRewardedVideoAvailable());
    trace.clear();
    // Asked at 8.00, the show makes the video unavailable on the next frame, before it opens. The
    // reload starts at the close, 23.60, and takes 1 s.
    agent.ShowRewardedVideo();
    RunFor(17.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"8.02 unavailable", "8.10 video opened",
                                               "8.10 video started", "23.10 video ended",
                                               "23.10 rewarded 10 coins", "23.60 video closed",
                                               "24.60 available"}));
    const auto& c = Counts(Network::IronSource).rewarded;
    EXPECT_EQ(c.loads, 0);
    // The automatic loads began at 0.50, 6.50 and 23.60; `loads` stays 0 because it doesn't count
    // them.
    EXPECT_EQ(c.autoLoads, 3);
    EXPECT_EQ(c.failedLoads, 1);
}

TEST_F(IronSourceTest, RefusedAndFailedShowsComeThroughShowFailed) {
    Record();
    agent.Init("key", {AdUnit::RewardedVideo});
    agent.Init("key", {AdUnit::Interstitial});
    agent.LoadInterstitial();
    RunFor(2.0);
    trace.clear();
    // Both shows are asked at 2.00. The video takes the screen at once, so the interstitial is
    // refused, and a refused ad stays ready.
    agent.ShowRewardedVideo();
    agent.ShowInterstitial();
    RunFor(0.2);
    EXPECT_EQ(trace, (std::vector<std::string>{"2.02 unavailable", "2.10 video opened",
                                               "2.10 video started",
                                               "2.10 show failed: another ad is on screen"}));
    EXPECT_TRUE(agent.IsInterstitialReady());
    // Lets the video close at 17.60, so that the show at 19.20 finds the screen free and fails
    // through its setting. This kind of failure uses the ad up, which the refusal above did not.
    RunFor(17.0);
    trace.clear();
    Ads("ironsource interstitial fail-show");
    agent.ShowInterstitial();
    RunFor(0.2);
    EXPECT_EQ(trace, (std::vector<std::string>{"19.30 show failed: the ad failed to show"}));
    EXPECT_FALSE(agent.IsInterstitialReady());
}

TEST_F(IronSourceTest, ValidationAndPauseAreRecorded) {
    agent.ValidateIntegration();
    EXPECT_TRUE(logged.Contains(
        "adnet ironsource: integration check: app key missing, rewarded video not initialised, "
        "interstitial not initialised"));
    agent.Init("key", {AdUnit::RewardedVideo});
    // Longer than the 0.5 s start-up, so the second check finds the rewarded video initialised;
    // the interstitial wasn't named in Init and stays uninitialised.
    RunFor(1.0);
    agent.ValidateIntegration();
    EXPECT_TRUE(logged.Contains(
        "adnet ironsource: integration check: app key 'key', rewarded video initialised, "
        "interstitial not initialised"));
    agent.OnApplicationPause(true);
    EXPECT_TRUE(agent.applicationPaused());
    agent.OnApplicationPause(false);
    EXPECT_EQ(Counts(Network::IronSource).pauseNotices, 2);
    EXPECT_EQ(Counts(Network::IronSource).validations, 2);

    agent.Init("", {AdUnit::Interstitial});
    EXPECT_TRUE(
        logged.Contains(engine::LogLevel::Error,
                        "adnet ironsource: Init needs an application key; nothing initialised"));
}

struct FacebookTest : adnettest::NetworksFixture, ::testing::Test {
    engine::Object& owner = engine.CreateObject("Owner");
    std::shared_ptr<adnet::facebook::RewardedVideoAd> ad =
        nets.facebook().CreateRewardedVideoAd("placement");

    // Each callback is a single slot that is assigned, so a second call would replace the
    // handlers, where the += of the IronSource fixture would add them again.
    void Record() {
        ad->onLoaded = [this] { Note("loaded"); };
        ad->onFailedToLoad = [this](const std::string& e) { Note("failed: " + e); };
        ad->onImpression = [this] { Note("impression"); };
        ad->onClick = [this] { Note("click"); };
        ad->onRewardValidated = [this] { Note("validated"); };
        ad->onRewardNotValidated = [this] { Note("not validated"); };
        ad->onClosed = [this] { Note("closed"); };
        ad->onActivityDestroyed = [this] { Note("activity destroyed"); };
    }
};

// Registration ties the callbacks to the life of a scene object. Before it, the load leaves only a
// warning in the log; after it, the load asked at 1.50 reports at 2.50; and once `owner` is
// destroyed, 20 s, longer than a whole show, pass without a callback.
TEST_F(FacebookTest, CallbacksRunOnlyWhileTheRegisteredObjectLives) {
    Record();
    ad->LoadAd();
    RunFor(1.5);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(
        logged.Contains(engine::LogLevel::Warning,
                        "adnet facebook: the ad for placement 'placement' is not registered "
                        "with a scene object; its callbacks will not run"));
    ad->Register(owner);
    ad->LoadAd();
    RunFor(1.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"2.50 loaded"}));
    engine.Destroy(owner);
    ad->Show();
    trace.clear();
    RunFor(20.0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(FacebookTest, RewardIsValidatedOrNotAndTheActivityMayGoWithoutAClose) {
    Record();
    ad->Register(owner);
    struct Case {
        const char* setting;
        std::vector<std::string> tail;
    };
    // The rows build on each other, as nothing resets the settings between them: no-reward from
    // the second row is still on in the third, which is why that one expects `not validated`, with
    // `activity destroyed` in place of the close.
    const Case cases[] = {
        {"no-reward off", {"validated", "closed"}},
        {"no-reward", {"not validated", "closed"}},
        {"activity-destroyed", {"not validated", "activity destroyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Ads(std::string("facebook rewarded ") + c.setting);
        ad->LoadAd();
        RunFor(1.0);
        trace.clear();
        EXPECT_TRUE(ad->Show());
        EXPECT_FALSE(ad->Show()) << "one screen";
        RunFor(16.0);
        std::vector<std::string> names;
        // Cuts the time off at the first space, so `33.10 not validated` gives `not validated`
        // with its own space kept; the times differ from row to row.
        for (const auto& line : trace) names.push_back(line.substr(line.find(' ') + 1));
        std::vector<std::string> expected{"impression"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(nets.adsOnScreen(), 0);
    }
    ad->Dispose();
    ad->LoadAd();
    RunFor(2.0);
    EXPECT_FALSE(ad->ready());
}

// The fixture is itself the listener: a test passes `*this` to AddListener, and from then on the
// overrides write the trace.
struct LumaTest : adnettest::NetworksFixture, adnet::luma::Listener, ::testing::Test {
    adnet::luma::Ads& luma = nets.luma();
    void OnReady(const std::string& id) override { Note("ready " + id); }
    void OnError(const std::string& message) override { Note("error " + message); }
    void OnStart(const std::string& id) override { Note("start " + id); }
    void OnFinish(const std::string& id, ShowResult result) override {
        Note("finish " + id + " " + std::string(adnet::luma::ShowResultName(result)));
    }
};

TEST_F(LumaTest, PlacementsLoadByThemselvesAndEachShowFinishesOnce) {
    luma.AddListener(*this);
    luma.Initialize("1234567", true);
    EXPECT_FALSE(luma.IsInitialized());
    RunFor(1.5);
    EXPECT_TRUE(luma.IsInitialized());
    EXPECT_TRUE(luma.testMode());
    EXPECT_EQ(trace,
              (std::vector<std::string>{"1.50 ready defaultVideo", "1.50 ready rewardedVideo"}));
    EXPECT_TRUE(luma.IsReady());
    EXPECT_TRUE(luma.IsReady("rewardedVideo"));

    struct Case {
        const char* setting;
        const char* placement;
        std::vector<std::string> events;
    };
    // Settings carry over from row to row here as well. A show that fails has no start, only a
    // finish, and the last row turns fail-show off to show that the unknown placement alone makes
    // it fail.
    const Case cases[] = {
        {"viewer watch", "rewardedVideo", {"start rewardedVideo", "finish rewardedVideo finished"}},
        {"viewer skip", "rewardedVideo", {"start rewardedVideo", "finish rewardedVideo skipped"}},
        {"viewer close-early",
         "defaultVideo",
         {"start defaultVideo", "finish defaultVideo skipped"}},
        {"fail-show", "defaultVideo", {"finish defaultVideo failed"}},
        {"fail-show off", "elsewhere", {"finish elsewhere failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Ads(std::string("luma ") + c.setting);
        // Leaves time for the 1 s reload after the previous show, so that a row finds its
        // placement ready.
        RunFor(2.0);
        trace.clear();
        luma.Show(c.placement);
        RunFor(16.0);
        std::vector<std::string> names;
        // A viewer who skips leaves early enough for the reload to finish within these 16 s, so
        // ready events are left out of the comparison.
        for (const auto& line : trace)
            if (line.find("ready") == std::string::npos)
                names.push_back(line.substr(line.find(' ') + 1));
        EXPECT_EQ(names, c.events);
    }
    luma.RemoveListener(*this);
    trace.clear();
    luma.Show();
    RunFor(16.0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(LumaTest, AFailedInitialisationIsReportedAndNothingLoads) {
    Ads("luma init-fail");
    luma.AddListener(*this);
    luma.Initialize("1234567", true);
    RunFor(30.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"0.50 error initialisation failed"}));
    EXPECT_FALSE(luma.IsReady());
    EXPECT_EQ(Counts(Network::Luma).rewarded.autoLoads, 1) << "no retries after a failed start";
}

// Uses a plain EngineFixture, so that the test itself makes the first call of Of. `first` is a
// reference held over a scene load and would dangle if the hub's object went with the old scene,
// hence the check that it is persistent.
TEST(NetworksOfTest, OnePersistentHubPerEngine) {
    enginetest::EngineFixture f;
    adnet::Networks& first = adnet::Networks::Of(f.engine);
    f.engine.RegisterScene("Other", [](engine::Engine& e) { e.CreateObject("Thing"); });
    f.engine.LoadScene(0);
    f.Frames(2);
    EXPECT_EQ(&adnet::Networks::Of(f.engine), &first);
    EXPECT_TRUE(first.gameObject().persistent());
}

}  // namespace
