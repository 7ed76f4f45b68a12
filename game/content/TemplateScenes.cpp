/*
 * Builds two scenes of template pages: one with the menu, level selection and upgrade pages, the
 * other with the in-level page and its two end pages. Each page is an object without a parent that
 * carries one page component, and its buttons are child objects whose handlers call that
 * component's methods. The page therefore has to be made before its buttons, which need its object
 * as parent and its component as target.
 */
#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/content/Widgets.h"
#include "game/menus/templates/InGameSample.h"
#include "game/menus/templates/LevelEndPageSamples.h"
#include "game/menus/templates/LevelSelectionSample.h"
#include "game/menus/templates/MenuSample.h"
#include "game/menus/templates/UpgradeSample.h"

namespace game::content {

namespace {

// A button on a template page that calls one of the page's operations.
template <class Page>
engine::Button& PageButton(engine::Engine& engine, Page& page, const std::string& name,
                           const std::string& label, const std::string& handlerName,
                           void (Page::*operation)()) {
    // Call keeps a Ref to the page and tests it on each click, so a button that outlives its page
    // does nothing. Page is deduced from both the page and the method, so the two must name the
    // same class unless the caller spells it out.
    return MakeButton(engine, page.gameObject(), name, label, handlerName, Call(page, operation));
}

// Every page is built shown: a page that starts hidden hides itself when it is created, after
// it has published itself.
template <class Page>
Page& MakeTemplatePage(engine::Engine& engine, const std::string& name) {
    // The component is added after the page has been set active, and it is the component that is
    // returned; callers reach the object through gameObject().
    return MakePage(engine, name, nullptr, true).AddComponent<Page>();
}

void BuildMenuSamplePage(engine::Engine& engine) {
    auto& menu = MakeTemplatePage<MenuSample>(engine, "MenuSample");
    menu.CoinsTxt = MakeText(engine, menu.gameObject(), "CoinsTxt", "Coins");
    PageButton(engine, menu, "PlayBtn", "Play", "MenuSample.PlayClick", &MenuSample::PlayClick);
    PageButton(engine, menu, "RewardBtn", "Get 1000 coins", "MenuSample.GetReward",
               &MenuSample::GetReward);

    // One row for each plain test button, made in this order after Play and the reward button. The
    // compiler checks the method pointer but not the strings beside it, so a renamed method needs
    // its operation text changed by hand.
    const struct {
        const char* name;
        const char* operation;
        void (MenuSample::*call)();
    } tests[] = {
        {"RequestAdmobInterstitialBtn", "RequestAdmobInterstitial",
         &MenuSample::RequestAdmobInterstitial},
        {"ShowAdmobInterstitialBtn", "ShowAdmobInterstitial", &MenuSample::ShowAdmobInterstitial},
        {"RequestAdmobRewardedBtn", "RequestAdmobRewarded", &MenuSample::RequestAdmobRewarded},
        {"ShowAdmobRewardedBtn", "ShowAdmobRewarded", &MenuSample::ShowAdmobRewarded},
        {"ShowLumaInterstitialAdBtn", "ShowLumaInterstitialAd",
         &MenuSample::ShowLumaInterstitialAd},
        {"ShowLumaRewardedAdBtn", "ShowLumaRewardedAd", &MenuSample::ShowLumaRewardedAd},
        {"ValidateIronsourceBtn", "ValidateIronsource", &MenuSample::ValidateIronsource},
        {"RequestIronsourceInterstitialBtn", "RequestIronsourceInterstitial",
         &MenuSample::RequestIronsourceInterstitial},
        {"ShowIronsourceInterstitialBtn", "ShowIronsourceInterstitial",
         &MenuSample::ShowIronsourceInterstitial},
        {"ShowIronsourceRewardedBtn", "ShowIronsourceRewarded",
         &MenuSample::ShowIronsourceRewarded},
        {"ThrowUncaughtExceptionBtn", "ThrowUncaughtException",
         &MenuSample::ThrowUncaughtException},
        {"LogCaughtExceptionBtn", "LogCaughtException", &MenuSample::LogCaughtException},
    };
    // The operation serves twice, as the label and as the end of the handler name: the first row
    // gives a button labelled "RequestAdmobInterstitial" with the handler
    // "MenuSample.RequestAdmobInterstitial".
    for (const auto& t : tests)
        PageButton(engine, menu, t.name, t.operation, std::string("MenuSample.") + t.operation,
                   t.call);
}

void BuildLevelSelectionSamplePage(engine::Engine& engine) {
    auto& page = MakeTemplatePage<LevelSelectionSample>(engine, "LevelSelectionSample");
    PageButton(engine, page, "SelectLevelBtn", "Level 1", "LevelSelectionSample.SelectLevel",
               &LevelSelectionSample::SelectLevel);
    // This page and the upgrade page stand in the same scene and both have a Back button, so the
    // object names carry a prefix that tells them apart.
    PageButton(engine, page, "LvlSelectionBackBtn", "Back", "LevelSelectionSample.BackClick",
               &LevelSelectionSample::BackClick);
}

void BuildUpgradeSamplePage(engine::Engine& engine) {
    auto& page = MakeTemplatePage<UpgradeSample>(engine, "UpgradeSample");
    PageButton(engine, page, "SelectUpgradeBtn", "Select", "UpgradeSample.SelectUpgrade",
               &UpgradeSample::SelectUpgrade);
    PageButton(engine, page, "UpgradeBackBtn", "Back", "UpgradeSample.BackClick",
               &UpgradeSample::BackClick);
}

// The level-complete and level-fail pages: next and retry, under a prefix of their own.
template <class Page>
void BuildLevelEndSamplePage(engine::Engine& engine, const std::string& name,
                             const std::string& prefix) {
    auto& page = MakeTemplatePage<Page>(engine, name);
    // The class is named outright because deduction would fail: the page argument gives the
    // derived page type, while the method pointer gives LevelEndPageSample. With the prefix
    // "LCSample" and the name "LevelCompletePageSample", the button is "LCSampleNextBtn" and its
    // handler "LevelCompletePageSample.NextClick".
    PageButton<LevelEndPageSample>(engine, page, prefix + "NextBtn", "Next", name + ".NextClick",
                                   &LevelEndPageSample::NextClick);
    PageButton<LevelEndPageSample>(engine, page, prefix + "RetryBtn", "Retry", name + ".RetryClick",
                                   &LevelEndPageSample::RetryClick);
}

}  // namespace

// The template menu, level selection and upgrade pages.
void BuildMenuSampleScene(engine::Engine& engine) {
    BuildMenuSamplePage(engine);
    BuildLevelSelectionSamplePage(engine);
    BuildUpgradeSamplePage(engine);
}

// The template in-level page with its level-complete and level-fail pages.
void BuildInGameSampleScene(engine::Engine& engine) {
    auto& inGame = MakeTemplatePage<InGameSample>(engine, "InGameSample");
    // The page keeps hold of its two buttons, so they are assigned as they are made.
    inGame.LCBtn = PageButton(engine, inGame, "LCBtn", "Level complete",
                              "InGameSample.ShowLevelComplete", &InGameSample::ShowLevelComplete);
    inGame.LFBtn = PageButton(engine, inGame, "LFBtn", "Level fail", "InGameSample.ShowLevelFail",
                              &InGameSample::ShowLevelFail);
    BuildLevelEndSamplePage<LevelCompletePageSample>(engine, "LevelCompletePageSample", "LCSample");
    BuildLevelEndSamplePage<LevelFailPageSample>(engine, "LevelFailPageSample", "LFSample");
}

}  // namespace game::content
