#include "game/content/LevelPages.h"

#include <string>

#include "game/content/Widgets.h"
#include "game/level/GameManager.h"

namespace game::content {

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
    engine::Ref<GameManager> gm = manager;
    MakeButton(engine, hud, "PauseBtn", "Pause", "GameManager.ShowPausePage", [gm] {
        if (gm) gm->ShowPausePage();
    });
}

void BuildLevelPages(engine::Engine& engine, GameManager& manager) {
    engine::Ref<GameManager> gm = manager;
    auto call = [gm](void (GameManager::*handler)()) {
        return [gm, handler] {
            if (gm) (gm.get()->*handler)();
        };
    };

    engine::Object& complete = MakePage(engine, "LevelCompletePage", nullptr, true);
    MakeText(engine, complete, "Title", "Level Complete");
    MakeButton(engine, complete, "LcNextBtn", "Next", "GameManager.NeXtBtnClick",
               call(&GameManager::NeXtBtnClick));
    MakeButton(engine, complete, "LcHomeBtn", "Home", "GameManager.homeBtnClick",
               call(&GameManager::homeBtnClick));
    manager.LevelCompletePage = complete;

    engine::Object& fail = MakePage(engine, "LevelFailPage", nullptr, true);
    MakeText(engine, fail, "Title", "Level Failed");
    MakeButton(engine, fail, "LfRetryBtn", "Retry", "GameManager.RetryClick",
               call(&GameManager::RetryClick));
    MakeButton(engine, fail, "LfHomeBtn", "Home", "GameManager.homeBtnClick",
               call(&GameManager::homeBtnClick));
    manager.LevelFailPage = fail;

    engine::Object& preLf = MakePage(engine, "PreLfPage", nullptr, true);
    MakeText(engine, preLf, "Title", "Second Chance?");
    manager.PreLfPage = preLf;

    engine::Object& pause = MakePage(engine, "PausePage", nullptr, false);
    MakeText(engine, pause, "Title", "Paused");
    MakeButton(engine, pause, "PauseHomeBtn", "Home", "GameManager.homeBtnClick",
               call(&GameManager::homeBtnClick));
    manager.PausePage = pause;
}

}  // namespace game::content
