#include "leaderboard/Connect.h"

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "game/leaderboard/Leaderboards.h"
#include "leaderboard/HttpLink.h"
#include "replay/Recorder.h"

namespace leaderboard {

void ConnectLeaderboards(engine::Engine& engine, replay::Recorder* recorder,
                         const std::string& storePath,
                         std::function<void(const std::string&)> said) {
    const std::string folder =
        storePath.empty()
            ? std::string()
            : (std::filesystem::path(storePath).parent_path() / "leaderboard").string();
    game::Leaderboards& boards = game::Leaderboards::Of(engine);
    boards.Connect(engine, std::make_shared<HttpLink>(), folder, std::move(said));
    if (!recorder) return;
    auto before = std::move(recorder->onAttemptEnd);
    recorder->onAttemptEnd = [before = std::move(before), &boards](const replay::Replay& r) {
        if (before) before(r);
        if (r.header.ending.outcome == "complete")
            boards.SubmitRun(r.header.level, replay::Format(r));
    };
}

}  // namespace leaderboard
