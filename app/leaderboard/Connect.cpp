/*
 * Joins the game's leaderboards to an HTTP link first, then lets the recorder, if there is one,
 * hand its completed attempts to them.
 */
#include "leaderboard/Connect.h"

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "game/leaderboard/Leaderboards.h"
#include "leaderboard/HttpLink.h"
#include "replay/SentRuns.h"

namespace leaderboard {

void ConnectLeaderboards(engine::Engine& engine, replay::Recorder* recorder,
                         const std::string& storePath,
                         std::function<void(const std::string&)> said) {
    // A store at /data/prefs.db gives /data/leaderboard. An empty path stays empty, or it would
    // become a "leaderboard" folder in the working directory.
    const std::string folder =
        storePath.empty()
            ? std::string()
            : (std::filesystem::path(storePath).parent_path() / "leaderboard").string();
    game::Leaderboards& boards = game::Leaderboards::Of(engine);
    boards.Connect(engine, std::make_shared<HttpLink>(), folder, std::move(said));
    if (recorder) replay::SendCompletedAttempts(*recorder, boards);
}

}  // namespace leaderboard
