/*
 * Drives the template pages by clicking their buttons by name, then checks which objects are
 * shown, which lines were logged and what coin count was stored. A scene opens either alone or
 * after scene 0 has run a frame, which puts the AdManager in place; the RunActions reports are
 * expected only in the second case. RewardFixture adds ad settings, which it applies before the
 * launch, and reads the coin label. Helpers run a frame after each load or click, so a check that
 * follows sees the settled page.
 */
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../engine/EngineFixture.h"
#include "adnet/Networks.h"
#include "engine/Ui.h"
#include "game/ads/AdManager.h"
#include "game/content/Scenes.h"
#include "game/menus/templates/InGameSample.h"
#include "game/menus/templates/MenuSample.h"

namespace {

using engine::LogLevel;

// Records, for each logged line, whether a named page was shown at that moment.
struct ShownWhenLogged : engine::LogSink {
    // Keeps the engine itself, not a snapshot, because the pages are looked up anew at each
    // report.
    explicit ShownWhenLogged(engine::Engine& e) : engine(e) {}
    void Write(const engine::LogLine& line) override {
        // Other lines are dropped, so reports holds just the page reports, in the order they were
        // logged.
        if (line.text.find("RunActions") == std::string::npos) return;
        // The lookup runs inside the logging call, while the page is still in the middle of
        // opening. That is what tells a report made before the page is shown from one made after.
        std::vector<std::string> shown;
        // This order is also the order of names inside each record, so an expected list with two
        // pages must follow it.
        for (const char* page : {"MenuSample", "LevelSelectionSample", "UpgradeSample",
                                 "InGameSample", "LevelCompletePageSample", "LevelFailPageSample"})
            if (engine.Find(page)) shown.push_back(page);
        reports.emplace_back(line.text, std::move(shown));
    }
    engine::Engine& engine;
    std::vector<std::pair<std::string, std::vector<std::string>>> reports;
};

// The game's build list; the template scenes opened with or without the start-up object.
struct TemplateFixture : enginetest::EngineFixture {
    // The scenes must be registered before a test loads one, by index or by name.
    TemplateFixture() { game::content::RegisterScenes(engine); }

    // As the runner's --scene does: the start-up object's first frame, then the scene instead of
    // the menu.
    void LaunchInto(std::string_view scene) {
        engine.LoadScene(0);
        // This frame must come before the next line, which uses AdManager::Instance without a
        // check.
        Frames(1);
        // Drops the calls the manager has scheduled for later, so none of them can fire after the
        // wanted scene has opened.
        game::AdManager::Instance->CancelInvoke();
        Open(scene);
    }
    // The scene alone: no ad manager, no ad controller.
    void Open(std::string_view scene) {
        engine.LoadScene(scene);
        // By the end of this frame the page has logged its start and open lines, which tests read
        // straight after opening.
        Frames(1);
    }

    // Clicks a button that is shown and accepts clicks, then runs a frame so that a page change or
    // scene load takes effect. A failed ASSERT leaves only this helper; the calling test goes on
    // with its next step.
    void Click(const std::string& name) {
        engine::Object* object = engine.Find(name);
        ASSERT_NE(object, nullptr) << name << " is not shown";
        ASSERT_TRUE(object->GetComponent<engine::Button>()->Click()) << name;
        Frames(1);
    }
    // Looks among hidden objects too, and a missing one gives false instead of a failure. A loop
    // that waits for true would therefore never end on a misspelt name.
    bool Clickable(const std::string& name) {
        engine::Object* object = engine.FindIncludingInactive(name);
        return object && object->GetComponent<engine::Button>()->clickable();
    }
    bool Shown(const char* name) const { return engine.Find(name) != nullptr; }

    // The index the next logged line will get. Taken before an action and handed to LinesSince or
    // Reports, it leaves out everything logged earlier.
    std::size_t Mark() const { return logged.lines().size(); }
    std::vector<std::string> LinesSince(std::size_t mark, std::string_view part = {}) const {
        std::vector<std::string> out;
        // Starting at the mark keeps the lines in log order, and with a mark equal to the line
        // count the result is empty.
        for (std::size_t i = mark; i < logged.lines().size(); ++i)
            if (logged.lines()[i].text.find(part) != std::string::npos)
                out.push_back(logged.lines()[i].text);
        return out;
    }
    std::vector<std::string> Reports(std::size_t mark = 0) const {
        return LinesSince(mark, "RunActions");
    }
    // The level number is fixed in the text, so this matches only runs that stay on level number
    // 1.
    static std::string Report(const char* page) {
        return std::string("------- RunActions pageType=") + page + " Currentlevelnumber1";
    }

    // Walks menu -> level selection -> upgrade -> in-level page -> level complete -> menu.
    void WalkToLevelCompleteAndBack() {
        Click("PlayBtn");
        Click("SelectLevelBtn");
        Click("SelectUpgradeBtn");
        RunFor(game::InGameSample::ButtonsDelay);
        Click("LCBtn");
        Click("LCSampleNextBtn");
    }
};

// The fixture is kept apart from testing::Test so that a test can also build its own on the stack,
// one for each case in a loop.
struct TemplatePagesTest : TemplateFixture, ::testing::Test {};

// Goes forward and back through the pages with no ad manager in place: navigation must work in
// full, while no report is logged and no coins are stored.
TEST_F(TemplatePagesTest, WithoutAnAdManagerEveryPageOpensAndClosesAndReportsNothing) {
    Open("MenuSample");
    EXPECT_TRUE(Shown("MenuSample"));
    EXPECT_FALSE(Shown("LevelSelectionSample"));
    EXPECT_FALSE(Shown("UpgradeSample"));
    EXPECT_EQ(LinesSince(0, "MenuSample"),
              (std::vector<std::string>{"------ MenuSample Start", "------ MenuSample Open"}));
    Click("RewardBtn");  // no ad manager: nothing to ask

    Click("PlayBtn");
    EXPECT_FALSE(Shown("MenuSample"));
    EXPECT_TRUE(Shown("LevelSelectionSample"));
    Click("LvlSelectionBackBtn");
    EXPECT_TRUE(Shown("MenuSample"));
    EXPECT_FALSE(Shown("LevelSelectionSample"));
    Click("PlayBtn");
    Click("SelectLevelBtn");
    EXPECT_FALSE(Shown("LevelSelectionSample"));
    EXPECT_TRUE(Shown("UpgradeSample"));
    Click("UpgradeBackBtn");
    EXPECT_TRUE(Shown("LevelSelectionSample"));
    EXPECT_FALSE(Shown("UpgradeSample"));
    Click("SelectLevelBtn");
    Click("SelectUpgradeBtn");
    // This button loads another scene, unlike the earlier ones, which switch pages within the menu
    // scene.
    EXPECT_EQ(engine.activeScene().name, "InGameSample");
    EXPECT_TRUE(Shown("InGameSample"));
    EXPECT_FALSE(Shown("LevelCompletePageSample"));
    EXPECT_FALSE(Shown("LevelFailPageSample"));

    // The level end buttons refuse clicks until this delay has passed. The retry below loads the
    // scene afresh, so the delay starts over and has to be waited out a second time.
    RunFor(game::InGameSample::ButtonsDelay);
    Click("LFBtn");
    EXPECT_TRUE(Shown("LevelFailPageSample"));
    EXPECT_TRUE(Shown("InGameSample"));
    Click("LFSampleRetryBtn");
    EXPECT_EQ(engine.activeScene().name, "InGameSample");
    EXPECT_FALSE(Shown("LevelFailPageSample"));
    RunFor(game::InGameSample::ButtonsDelay);
    Click("LCBtn");
    EXPECT_TRUE(Shown("LevelCompletePageSample"));
    Click("LCSampleNextBtn");
    EXPECT_EQ(engine.activeScene().name, "MenuSample");
    EXPECT_TRUE(Shown("MenuSample"));

    EXPECT_EQ(Reports(), std::vector<std::string>{});
    // Asks for the key and not the value, because a read that falls back to a default would hide
    // whether anything was written.
    EXPECT_FALSE(prefs.HasKey("MyAdCoins"));
}

TEST_F(TemplatePagesTest, TheWholeFlowReportsEachPageOnceAtErrorLevelAsItOpens) {
    LaunchInto("MenuSample");
    const std::size_t start = Mark() - 3;  // the menu's start, open and report lines
    EXPECT_EQ(LinesSince(start),
              (std::vector<std::string>{"------ MenuSample Start", "------ MenuSample Open",
                                        Report("Menu")}));
    Click("PlayBtn");
    // Reads from the very first line, so a report made during start-up, before the menu, would
    // show up here as an extra one.
    EXPECT_EQ(Reports(), (std::vector<std::string>{Report("Menu"), Report("LvlSelection")}));

    Click("SelectLevelBtn");
    Click("SelectUpgradeBtn");
    RunFor(game::InGameSample::ButtonsDelay);
    Click("LCBtn");
    Click("LCSampleRetryBtn");
    RunFor(game::InGameSample::ButtonsDelay);
    Click("LFBtn");
    Click("LFSampleNextBtn");
    EXPECT_EQ(engine.activeScene().name, "MenuSample");
    // InGame stands twice because the retry loads the scene again, and the second Menu comes from
    // leaving the last page for the menu scene.
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{Report("Menu"), Report("LvlSelection"), Report("Upgrade"),
                                        Report("InGame"), Report("LC"), Report("InGame"),
                                        Report("LF"), Report("Menu")}));
    for (const auto& line : logged.lines()) {
        if (line.text.find("RunActions") != std::string::npos) {
            EXPECT_EQ(line.level, LogLevel::Error) << line.text;
        }
    }
}

TEST_F(TemplatePagesTest, TheMenuReportsBeforeItShowsAndTheOtherPagesAfter) {
    // Added before the launch, otherwise the menu's first report would be missed. The log holds
    // the sink and the test keeps a reference to read it at the end.
    auto& seen = engine.log().AddSink<ShownWhenLogged>(engine);
    LaunchInto("MenuSample");
    Click("PlayBtn");
    Click("LvlSelectionBackBtn");  // the menu opens again from hidden
    Click("PlayBtn");
    Click("SelectLevelBtn");
    Click("SelectUpgradeBtn");
    RunFor(game::InGameSample::ButtonsDelay);
    Click("LCBtn");
    using Shown = std::vector<std::string>;
    // The two Menu entries differ: on a scene load the page is already active, but on the way back
    // it reports first and is shown afterwards. Upgrade is reported with two pages showing,
    // because the level selection is hidden only after the next page has opened.
    const std::vector<std::pair<std::string, Shown>> expected = {
        {Report("Menu"), Shown{"MenuSample"}},  // shown from the start
        {Report("LvlSelection"), Shown{"LevelSelectionSample"}},
        {Report("Menu"), Shown{}},  // reported while still hidden
        {Report("LvlSelection"), Shown{"LevelSelectionSample"}},
        {Report("Upgrade"), Shown{"LevelSelectionSample", "UpgradeSample"}},
        {Report("InGame"), Shown{"InGameSample"}},
        {Report("LC"), Shown{"InGameSample", "LevelCompletePageSample"}},
    };
    EXPECT_EQ(seen.reports, expected);
}

// Closing and opening the page again must add no report, unlike the menu, which reports each time
// it opens.
TEST_F(TemplatePagesTest, TheInLevelPageReportsWhenItStartsNotWhenItOpens) {
    LaunchInto("InGameSample");
    EXPECT_EQ(Reports(), std::vector<std::string>{Report("InGame")});
    // Taken after the first report, so the last check sees only what Close and Open log.
    const std::size_t mark = Mark();
    game::InGameSample::Instance->Close();
    EXPECT_FALSE(Shown("InGameSample"));
    game::InGameSample::Instance->Open();
    EXPECT_TRUE(Shown("InGameSample"));
    EXPECT_EQ(Reports(mark), std::vector<std::string>{});
}

TEST_F(TemplatePagesTest, LevelEndButtonsDoNothingForTheFirstThreeSeconds) {
    // The delay belongs to the page, so it must hold with and without the ad manager.
    for (const bool withManager : {false, true}) {
        // Each pass builds its own fixture, which gives it a fresh engine, clock and log; the one
        // the test inherits is not used.
        TemplateFixture f;
        withManager ? f.LaunchInto("InGameSample") : f.Open("InGameSample");
        SCOPED_TRACE(withManager ? "with the ad manager" : "alone");
        // Both ways of opening end with one frame, so its length is taken off to get the time at
        // which the page started.
        const double started = f.engine.time().time - f.engine.time().deltaTime;
        f.RunFor(2.95);
        for (const char* button : {"LCBtn", "LFBtn"}) {
            EXPECT_FALSE(f.Clickable(button)) << button;
            // Click returns false on a button that does not accept clicks yet. The helper is not
            // used here because it would count that as a failure.
            EXPECT_FALSE(f.engine.Find(button)->GetComponent<engine::Button>()->Click());
        }
        // A refused click could still have opened a page a frame later, so one frame runs before
        // the check.
        f.Frames(1);
        EXPECT_FALSE(f.Shown("LevelCompletePageSample"));
        EXPECT_FALSE(f.Shown("LevelFailPageSample"));
        while (!f.Clickable("LCBtn")) f.Frames(1);
        // The change can only be seen at a frame's end, so the tolerance is one and a half frames
        // of 1/60 s, 0.025 s.
        EXPECT_NEAR(f.engine.time().time - started, 3.0, 1.5 / 60);
        EXPECT_TRUE(f.Clickable("LFBtn"));
        f.Click("LCBtn");
        EXPECT_TRUE(f.Shown("LevelCompletePageSample"));
        f.Click("LFBtn");  // the in-level page stays open beneath
        EXPECT_TRUE(f.Shown("LevelFailPageSample"));
    }
}

// The template menu with the start-up object, AdMob's rewarded video loaded and watched in 1 s.
struct RewardFixture : TemplateFixture {
    // The settings go in before the launch, so that the networks already load their first ads
    // under them. A test's own commands follow the one-second duration.
    void Launch(std::initializer_list<const char*> adsCommands = {}) {
        Ads("rewarded duration 1");
        for (const char* command : adsCommands) Ads(command);
        LaunchInto("MenuSample");
        RunFor(2);  // AdMob initialises and loads its rewarded video
    }
    void Ads(const std::string& command) {
        std::istringstream in(command);
        // The views point into these strings, so they are built only once the list is complete. A
        // push_back that reallocates would move the strings and leave earlier views dangling.
        std::vector<std::string> owned;
        for (std::string word; in >> word;) owned.push_back(word);
        const std::vector<std::string_view> words(owned.begin(), owned.end());
        // Stops on a refused command and names it; otherwise the test would run on with other ad
        // settings than it asked for.
        ASSERT_EQ(adnet::Networks::Of(engine).Configure(words), "") << command;
    }
    // Works only while the menu is shown, since the label is used without a null check.
    std::string CoinsText() const {
        return engine.Find("CoinsTxt")->GetComponent<engine::Text>()->text;
    }
    // Logged once for each payment, so tests count it to find double payments.
    static constexpr const char* kPaid = "------ Menu Watched video successfully";
    // A show request is not taken while an ad is on screen.
    void UntilNoAd() {
        while (adnet::Networks::Of(engine).adsOnScreen() > 0) Frames(1);
    }
};

struct TemplateRewardTest : RewardFixture, ::testing::Test {
    // Launches with no further ad settings. Cases that need some must build a RewardFixture
    // themselves, because settings come before the launch.
    void SetUp() override { Launch(); }
};

TEST_F(TemplateRewardTest, AWatchedVideoPaysAThousandOverTheDefaultHundred) {
    EXPECT_FALSE(prefs.HasKey("MyAdCoins"));
    // Before the first payment the label carries no number, although the count starts from a
    // default.
    EXPECT_EQ(CoinsText(), "Coins");
    Click("RewardBtn");
    EXPECT_TRUE(logged.Contains("-------- Reward callback Show Admob reward based video"));
    // Long enough for the one-second video to play and close.
    RunFor(3);
    // Nothing was stored, so the default 100 plus 1000 gives 1100.
    EXPECT_EQ(prefs.GetInt("MyAdCoins"), 1100);
    EXPECT_EQ(CoinsText(), "Coins:1100");
    EXPECT_TRUE(logged.Contains(LogLevel::Info, kPaid));
}

// Calls the manager's success method directly instead of playing the video to its end. Were the
// callback added again at each request, the second pass would pay twice and reach 3040 instead of
// 2040.
TEST_F(TemplateRewardTest, TheOneCallbackPaysAgainOnEveryLaterWatchedVideo) {
    prefs.SetInt("MyAdCoins", 40);
    for (const int expected : {1040, 2040}) {
        UntilNoAd();
        game::MenuSample::Instance->GetReward();
        // The call below would pay nothing without a callback, so a request that was not taken
        // stops the test here.
        ASSERT_TRUE(game::AdManager::Instance->RewardSuccessEvent);
        game::AdManager::Instance->VideoWatchedSuccessfully(true);
        EXPECT_EQ(prefs.GetInt("MyAdCoins"), expected);
        EXPECT_EQ(CoinsText(), "Coins:" + std::to_string(expected));
    }
    EXPECT_EQ(logged.Count(kPaid), 2);
}

// A plain TEST under its own suite name, as GoogleTest does not allow TEST and TEST_F to share
// one.
TEST(TemplateReward, AVideoWithoutRewardOrThatNoNetworkCouldShowPaysNothing) {
    const struct {
        const char* ads;
        const char* ended;  // the line that shows how the request ended
    } cases[] = {
        {"viewer close-early", "--------- HandleRewardedAdClosed event received"},
        {"fill never", "--------- ShowOtherRewardAd currentType=Admob"},
    };
    for (const auto& c : cases) {
        RewardFixture f;
        f.Launch({c.ads});
        SCOPED_TRACE(c.ads);
        f.Click("RewardBtn");
        f.RunFor(3);
        // Proves that the request ran to its end. Without this, finding no payment could just mean
        // that nothing had happened yet.
        EXPECT_TRUE(f.logged.Contains(c.ended));
        EXPECT_FALSE(f.prefs.HasKey("MyAdCoins"));
        EXPECT_EQ(f.CoinsText(), "Coins");
        EXPECT_EQ(f.logged.Count(RewardFixture::kPaid), 0);
    }
}

TEST_F(TemplateRewardTest, ARewardThatEndsAfterTheMenuHasGoneIsStillPaid) {
    game::MenuSample::Instance->GetReward();
    // Loading another scene removes the menu while its reward request is still open.
    Open("InGameSample");
    // Makes sure the menu really is gone, since otherwise the payment below would prove nothing
    // new.
    ASSERT_FALSE(game::MenuSample::Instance);
    game::AdManager::Instance->VideoWatchedSuccessfully(true);
    // The payment goes to the stored count and must not depend on the menu's label, which no
    // longer exists.
    EXPECT_EQ(prefs.GetInt("MyAdCoins"), 1100);
    EXPECT_TRUE(logged.Contains(kPaid));
}

TEST_F(TemplateRewardTest, CoinsStopAtTheLargestCount) {
    // The first pair lands exactly on INT_MAX, the second would pass it by one, and the third is
    // already there. Adding 1000 to those two as plain ints would overflow, which is undefined in
    // C++. The negative pair shows that only the upper end is held: -5000 becomes -4000.
    for (const auto& [stored, paid] : {std::pair{INT_MAX - 1000, INT_MAX},
                                       {INT_MAX - 999, INT_MAX},
                                       {INT_MAX, INT_MAX},
                                       {-5000, -4000}}) {
        prefs.SetInt("MyAdCoins", stored);
        UntilNoAd();
        game::MenuSample::Instance->GetReward();
        game::AdManager::Instance->VideoWatchedSuccessfully(true);
        EXPECT_EQ(prefs.GetInt("MyAdCoins"), paid) << stored;
    }
}

TEST_F(TemplatePagesTest, EachTestButtonLogsItsNameWhereItHasOneThenCallsTheController) {
    LaunchInto("MenuSample");
    const struct {
        const char* button;
        const char* ownLine;     // "" when the button logs nothing itself
        const char* controller;  // start of the controller's first line
    } cases[] = {
        {"RequestAdmobInterstitialBtn", "RequestAdmobInterstitial",
         "-------- Request Admob Interstitial"},
        {"ShowAdmobInterstitialBtn", "ShowAdmobInterstitial", "------ ShowAdmobInterstitial"},
        {"RequestAdmobRewardedBtn", "RequestAdmobRewarded", "-------- RequestAdmob RewardedAd"},
        {"ShowAdmobRewardedBtn", "ShowAdmobRewarded", "--------- Show Admob RewardedAd"},
        {"ShowLumaInterstitialAdBtn", "", "------- Show Luma Interstitial Ad"},
        {"ShowLumaRewardedAdBtn", "", "-------- Show Luma Rewarded Video"},
        {"RequestIronsourceInterstitialBtn", "", "--------- Request IronSource Interstitial Ad"},
        {"ShowIronsourceInterstitialBtn", "", "------- Show IronSource Interstitial is Available="},
        {"ShowIronsourceRewardedBtn", "", "--------- ShowIronSourceRewarded video is available="},
    };
    adnet::Networks& networks = adnet::Networks::Of(engine);
    // An ad a button put on screen takes the clicks until it closes.
    const auto untilNoAd = [&] {
        while (networks.adsOnScreen() > 0) Frames(1);
    };
    for (const auto& c : cases) {
        untilNoAd();
        const std::size_t mark = Mark();
        // Clicked directly and not through the helper, which would run a frame and let unrelated
        // lines in after the mark.
        game::MenuSample::Instance->gameObject()
            .FindChild(c.button)
            ->GetComponent<engine::Button>()
            ->Click();
        const std::vector<std::string> lines = LinesSince(mark);
        // Doubles as the index of the controller's first line: 1 when the button logs its own name
        // first, otherwise 0.
        const std::size_t own = c.ownLine[0] ? 1 : 0;
        // Guards the indexing below, as lines[own] exists only when there are more lines than own.
        ASSERT_GT(lines.size(), own) << c.button;
        if (own) {
            EXPECT_EQ(lines[0], c.ownLine);
        }
        EXPECT_TRUE(lines[own].starts_with(c.controller)) << c.button << ": " << lines[own];
    }
    untilNoAd();

    // This button is checked by the network's own count of validations, as a difference, so
    // earlier ones do not matter.
    const int validations = networks.counts(adnet::Network::IronSource).validations;
    Click("ValidateIronsourceBtn");
    EXPECT_EQ(networks.counts(adnet::Network::IronSource).validations, validations + 1);

    std::size_t mark = Mark();
    // Despite its name, no exception leaves this call; a single logged line is all the test
    // expects.
    game::MenuSample::Instance->ThrowUncaughtException();
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"Causing a platform crash."});
    mark = Mark();
    game::MenuSample::Instance->LogCaughtException();
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{});
}

// Twelve buttons are clicked but only five lines come out: the four AdMob names and the crash
// line. The others must stay silent, and each click must still be accepted.
TEST_F(TemplatePagesTest, WithoutAnAdControllerTheTestButtonsOnlyLogTheirNames) {
    Open("MenuSample");
    const std::size_t mark = Mark();
    for (const char* button :
         {"RequestAdmobInterstitialBtn", "ShowAdmobInterstitialBtn", "RequestAdmobRewardedBtn",
          "ShowAdmobRewardedBtn", "ShowLumaInterstitialAdBtn", "ShowLumaRewardedAdBtn",
          "ValidateIronsourceBtn", "RequestIronsourceInterstitialBtn",
          "ShowIronsourceInterstitialBtn", "ShowIronsourceRewardedBtn", "ThrowUncaughtExceptionBtn",
          "LogCaughtExceptionBtn"})
        Click(button);
    EXPECT_EQ(LinesSince(mark),
              (std::vector<std::string>{"RequestAdmobInterstitial", "ShowAdmobInterstitial",
                                        "RequestAdmobRewarded", "ShowAdmobRewarded",
                                        "Causing a platform crash."}));
}

}  // namespace
