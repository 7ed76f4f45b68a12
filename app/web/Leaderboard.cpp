/*
 * Connects the game's leaderboards to the browser's fetch. FetchLink turns each leaderboard
 * request into a fetch and each fetch answer back into the link's own type, with Poll handing
 * delivery to the fetcher.
 */
#include "Leaderboard.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "game/leaderboard/Leaderboards.h"
#include "replay/SentRuns.h"
#include "web/Fetch.h"

namespace {

class FetchLink : public game::LeaderboardLink {
public:
    void Send(const std::string& service, Request request,
              std::function<void(const Answer&)> answered) override {
        fetcher_.Send(request.method, service + request.path,
                      request.token.empty() ? std::string() : "Bearer " + request.token,
                      request.body, [answered = std::move(answered)](const web::FetchAnswer& a) {
                          answered({a.status, a.body, a.error});
                      });
    }
    void Poll() override { fetcher_.DeliverAnswers(); }

private:
    web::Fetcher fetcher_;
};

}  // namespace

void ConnectPageLeaderboards(engine::Engine& engine, replay::Recorder* recorder,
                             const std::string& storePath) {
    // A store at "/data/prefs.db" gives the folder "/data/leaderboard".
    const std::string folder =
        storePath.empty()
            ? std::string()
            : (std::filesystem::path(storePath).parent_path() / "leaderboard").string();
    game::Leaderboards& boards = game::Leaderboards::Of(engine);
    // A page without a recorder still connects, but no completed attempts are passed on.
    if (recorder) replay::SendCompletedAttempts(*recorder, boards);
    boards.Connect(engine, std::make_shared<FetchLink>(), folder, [](const std::string& line) {
        // A quiet line: the console's log, not its errors.
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
}
