/*
 * Keeps one replay file per level next to the store and hands its path of positions to the game as
 * a ghost. Each scene load resets the level, and loading the level scene notes the level and its
 * best time at that moment before choosing a ghost. When the attempt ends, the store's best time
 * is compared with the noted one to decide whether the file is replaced.
 */
#include "replay/BestRuns.h"

#include <cstdio>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/leaderboard/Leaderboards.h"
#include "game/level/Ghost.h"
#include "replay/NewFile.h"

namespace replay {

BestRuns::BestRuns(engine::Engine& engine, std::string storePath,
                   std::function<void(const std::string&)> lost)
    : engine_(engine), storePath_(std::move(storePath)), lost_(std::move(lost)) {
    // The callback captures this object, so the destructor has to unsubscribe it, and the engine
    // must outlive this object.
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
    // The level counts from 0 and the file name from 1: level 2 gives "-best-level03.replay".
    std::snprintf(name, sizeof name, "-best-level%02d.replay", level + 1);
    return (store.parent_path() / (store.stem().string() + name)).string();
}

void BestRuns::LevelLoaded() {
    level_ = game::keys::ReadInRange(engine_.prefs(), game::keys::SelectLevelRange);
    // Read before a ghost is looked for, because the returns below must not leave the value of an
    // earlier level.
    bestBefore_ = game::keys::ReadBestTime(engine_.prefs(), level_);
    // A leaderboard entry the player chose to race drives in place of the best run, whatever the
    // settings say of the best run's ghost.
    if (const std::string* raced = game::Leaderboards::Of(engine_).RacedReplay(level_))
        if (AddGhostOf(Parse(*raced))) return;
    if (engine_.prefs().GetInt(game::keys::Ghost, 1) == 0) return;  // the settings turned it off
    AddGhostOf(Load(PathFor(storePath_, level_)));
}

bool BestRuns::AddGhostOf(const ParseResult& run) {
    if (!run.ok() || run.replay.header.level != level_) return false;
    std::vector<engine::Vector3> path;
    path.reserve(run.replay.trace.size());
    for (const auto& p : run.replay.trace)
        path.push_back(
            {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
    return game::AddGhost(engine_, std::move(path), run.replay.header.frameDt) != nullptr;
}

void BestRuns::AttemptEnded(const Replay& attempt) {
    if (attempt.header.ending.outcome != "complete" || attempt.header.level != level_) return;
    const float best = game::keys::ReadBestTime(engine_.prefs(), level_);
    // With 62.0 noted at the start, a stored 60.5 is a new best and goes on, while an unchanged
    // 62.0 returns. With no earlier best, a positive time is enough.
    if (best <= 0 || (bestBefore_ > 0 && best >= bestBefore_)) return;
    bestBefore_ = best;
    // Written aside, then put in place: a run cut short never leaves half a file as the best.
    const std::string path = PathFor(storePath_, level_);
    std::string why;
    if (!ReplaceFile(path, Format(attempt), why))
        lost_("cannot write the best run " + path + " (" + why + ")");
}

}  // namespace replay
