#include "runner/Progress.h"

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/level/GameManager.h"

namespace runner {

namespace {

std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f s", s);
    return buffer;
}

}  // namespace

void Progress::Say(const std::string& line) const {
    if (!quiet_) std::fprintf(out_, "%s\n", line.c_str());
}

void Progress::AfterFrame(engine::Engine& engine) {
    const std::string& scene = engine.activeScene().name;
    if (scene != scene_) {
        scene_ = scene;
        if (scene == game::scenes::InGame) {
            ++attempts_;
            attemptStart_ = engine.time().time;
            completeShown_ = secondChanceShown_ = failShown_ = false;
            engine::Prefs& prefs = engine.prefs();
            Say("attempt " + std::to_string(attempts_) + ": level " +
                std::to_string(prefs.GetInt(game::keys::SelectLevel) + 1) + ", bus " +
                std::to_string(prefs.GetInt(game::keys::SelectBus) + 1));
        }
    }
    if (scene != game::scenes::InGame) return;
    WatchPage(engine, "LevelCompletePage", completeShown_, "level complete", completed_);
    WatchPage(engine, "PreLfPage", secondChanceShown_, "second chance offered", secondChances_);
    WatchPage(engine, "LevelFailPage", failShown_, "level failed", failed_);
}

void Progress::WatchPage(engine::Engine& engine, const char* page, bool& wasShown,
                         const char* outcome, int& count) {
    const bool shown = engine.Find(page) != nullptr;
    if (shown && !wasShown) {
        ++count;
        std::string line = "attempt " + std::to_string(attempts_) + ": " + outcome + " after " +
                           Seconds(engine.time().time - attemptStart_);
        if (auto& gm = game::GameManager::Instance)
            line += ", " + game::GameManager::FormatTimer(gm->time) + " left";
        Say(line);
    }
    wasShown = shown;
}

void Progress::PrintSummary(engine::Engine& engine, const std::string& store,
                            int expectationsPassed, int expectationsFailed) const {
    Say("summary: " + std::to_string(engine.time().frameCount) + " frames, " +
        Seconds(engine.time().time) + " of game time, scene " + engine.activeScene().name);
    Say("summary: " + std::to_string(attempts_) + " level attempts, " + std::to_string(completed_) +
        " complete, " + std::to_string(secondChances_) + " second chances offered, " +
        std::to_string(failed_) + " failed");
    Say("summary: expectations " + std::to_string(expectationsPassed) + " met, " +
        std::to_string(expectationsFailed) + " not met");
    Say("summary: store " + store);
}

void Progress::PrintAdsSummary(const std::string& text) const {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty()) Say("summary: ads " + line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace runner
