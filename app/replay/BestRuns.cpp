#include "replay/BestRuns.h"

#include <cstdio>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/level/Ghost.h"
#include "replay/NewFile.h"

namespace replay {

BestRuns::BestRuns(engine::Engine& engine, std::string storePath,
                   std::function<void(const std::string&)> lost)
    : engine_(engine), storePath_(std::move(storePath)), lost_(std::move(lost)) {
    subscription_ =
        engine.SubscribeSceneLoaded([this](const engine::Scene& scene, engine::LoadSceneMode) {
            level_ = -1;
            if (scene.name == game::scenes::InGame) LevelLoaded();
        });
}

BestRuns::~BestRuns() {
    engine_.UnsubscribeSceneLoaded(subscription_);
}

std::string BestRuns::PathFor(const std::string& storePath, int level) {
    const std::filesystem::path store(storePath);
    char name[32];
    std::snprintf(name, sizeof name, "-best-level%02d.replay", level + 1);
    return (store.parent_path() / (store.stem().string() + name)).string();
}

void BestRuns::LevelLoaded() {
    level_ = game::keys::ReadInRange(engine_.prefs(), game::keys::SelectLevelRange);
    bestBefore_ = game::keys::ReadBestTime(engine_.prefs(), level_);
    if (engine_.prefs().GetInt(game::keys::Ghost, 1) == 0) return;  // the settings turned it off
    ParseResult best = Load(PathFor(storePath_, level_));
    if (!best.ok() || best.replay.header.level != level_) return;
    std::vector<engine::Vector3> path;
    path.reserve(best.replay.trace.size());
    for (const auto& p : best.replay.trace)
        path.push_back(
            {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
    game::AddGhost(engine_, std::move(path), best.replay.header.frameDt);
}

void BestRuns::AttemptEnded(const Replay& attempt) {
    if (attempt.header.ending.outcome != "complete" || attempt.header.level != level_) return;
    const float best = game::keys::ReadBestTime(engine_.prefs(), level_);
    if (best <= 0 || (bestBefore_ > 0 && best >= bestBefore_)) return;
    bestBefore_ = best;
    // Written aside, then put in place: a run cut short never leaves half a file as the best.
    const std::string path = PathFor(storePath_, level_);
    std::string why;
    if (!ReplaceFile(path, Format(attempt), why))
        lost_("cannot write the best run " + path + " (" + why + ")");
}

}  // namespace replay
