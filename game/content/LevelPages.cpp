#include "game/content/LevelPages.h"

#include <string>

#include "engine/Ref.h"
#include "game/content/Widgets.h"
#include "game/level/GameManager.h"
#include "game/level/LevelEndPages.h"
#include "game/level/PreLf.h"
#include "game/menus/ExitPageHandler.h"

namespace game::content {

namespace {

// A button handler that calls a component's method for as long as the component lives.
template <class C>
std::function<void()> Call(C& component, void (C::*method)()) {
    engine::Ref<C> target = component;
    return [target, method] {
        if (target) (target.get()->*method)();
    };
}

void BuildCompletePage(engine::Engine& engine, GameManager& manager) {
    engine::Object& page = MakePage(engine, "LevelCompletePage", nullptr, true);
    page.AddComponent<engine::ModalPage>();
    auto& controller = page.AddComponent<LevelComplete>();
    MakeText(engine, page, "Title", "Level Complete");
    controller.MyLevelScore = MakeText(engine, page, "MyLevelScore", "0");
    MakeButton(engine, page, "LcNextBtn", "Next", "LevelComplete.NeXtBtnClick",
               Call(controller, &LevelComplete::NeXtBtnClick));
    MakeButton(engine, page, "LcHomeBtn", "Home", "LevelComplete.homeBtnClick",
               Call(controller, &LevelComplete::homeBtnClick));
    manager.LevelCompletePage = page;
}

void BuildFailPage(engine::Engine& engine, GameManager& manager) {
    engine::Object& page = MakePage(engine, "LevelFailPage", nullptr, true);
    page.AddComponent<engine::ModalPage>();
    auto& controller = page.AddComponent<MyLevelFail>();
    MakeText(engine, page, "Title", "Level Failed");
    MakeButton(engine, page, "LfRetryBtn", "Retry", "MyLevelFail.RetryClick",
               Call(controller, &MyLevelFail::RetryClick));
    MakeButton(engine, page, "LfHomeBtn", "Home", "MyLevelFail.homeBtnClick",
               Call(controller, &MyLevelFail::homeBtnClick));
    manager.LevelFailPage = page;
}

void BuildSecondChancePage(engine::Engine& engine, GameManager& manager) {
    engine::Object& page = MakePage(engine, "PreLfPage", nullptr, true);
    page.AddComponent<engine::ModalPage>();
    auto& controller = page.AddComponent<PreLf>();
    MakeText(engine, page, "Title", "Second Chance?");
    engine::Object& bar = engine.CreateObject("FillBar", &page);
    bar.SetLayer(5);
    auto& fill = bar.AddComponent<engine::Image>();
    fill.sprite = "countdown";
    controller.fillBar = fill;
    MakeButton(engine, page, "PreLfWatchBtn", "Watch Video", "PreLf.ContinueGame",
               Call(controller, &PreLf::ContinueGame));
    MakeButton(engine, page, "PreLfGiveUpBtn", "No Thanks", "PreLf.ExitGame",
               Call(controller, &PreLf::ExitGame));
    manager.PreLfPage = page;
}

void BuildPausePage(engine::Engine& engine, GameManager& manager) {
    engine::Object& page = MakePage(engine, "PausePage", nullptr, false);
    page.AddComponent<engine::ModalPage>();
    auto& controller = page.AddComponent<PausePage>();
    MakeText(engine, page, "Title", "Paused");
    MakeButton(engine, page, "PauseResumeBtn", "Resume", "PausePage.ResumeClick",
               Call(controller, &PausePage::ResumeClick));
    MakeButton(engine, page, "PauseRetryBtn", "Retry", "PausePage.RetryClick",
               Call(controller, &PausePage::RetryClick));
    MakeButton(engine, page, "PauseHomeBtn", "Home", "PausePage.HomeClick",
               Call(controller, &PausePage::HomeClick));
    manager.PausePage = page;
}

}  // namespace

void BuildLevelHud(engine::Engine& engine, GameManager& manager) {
    engine::Object& hud = MakePage(engine, "HUD", nullptr, true);
    manager.timer = MakeText(engine, hud, "timer", "00:00");
    engine::Object* bars[3];
    for (int i = 0; i < 3; ++i) {
        bars[i] = &engine.CreateObject("bar_" + std::to_string(i + 1), &hud);
        bars[i]->AddComponent<engine::Image>().sprite = "health";
    }
    manager.bar_1 = bars[0];
    manager.bar_2 = bars[1];
    manager.bar_3 = bars[2];
    MakeButton(engine, hud, "PauseBtn", "Pause", "GameManager.ShowPausePage",
               Call(manager, &GameManager::ShowPausePage));
}

// The pages start shown as laid out; the manager hides all but the pause page when it wakes,
// before any page's controller has run.
void BuildLevelPages(engine::Engine& engine, GameManager& manager) {
    BuildCompletePage(engine, manager);
    BuildFailPage(engine, manager);
    BuildSecondChancePage(engine, manager);
    BuildPausePage(engine, manager);
    BuildExitPage(engine);
}

void BuildExitPage(engine::Engine& engine) {
    engine::Object& holder = engine.CreateObject("ExitPageHandler");
    auto& handler = holder.AddComponent<ExitPageHandler>();
    engine::Object& page = MakePage(engine, "ExitPage", &holder, false);
    page.AddComponent<engine::ModalPage>();
    MakeText(engine, page, "Title", "Do you want to exit the game?");
    MakeButton(engine, page, "ExitYesBtn", "Yes", "ExitPageHandler.YesClick",
               Call(handler, &ExitPageHandler::YesClick));
    MakeButton(engine, page, "ExitNoBtn", "No", "ExitPageHandler.NoClick",
               Call(handler, &ExitPageHandler::NoClick));
    handler.ExitPage_NoAd = page;
}

}  // namespace game::content
