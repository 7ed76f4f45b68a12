#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/leaderboard/LeaderboardLink.h"
#include "game/leaderboard/PendingRuns.h"

namespace engine {
class Engine;
class Prefs;
}  // namespace engine

namespace game {

// One place on a level's board.
struct BoardEntry {
    int rank = 0;
    long player = 0;
    long run = 0;
    float seconds = 0;
};

// A level's board as last fetched: its best times and this player's place, when it has one.
struct LevelBoard {
    std::vector<BoardEntry> top;
    std::vector<BoardEntry> around;  // this player's place and its neighbours
    std::optional<BoardEntry> mine;
};

// The game's side of the leaderboard service, one per engine. While the settings have it on with
// a usable address and a front-end has connected its link, it sends every completed run handed to
// it (registering the player once, the token kept in the store), retries what could not be sent,
// watches each sent run until the service has verified or refused it, fetches and caches the
// boards the pages ask for, and downloads the replay of an entry the player chose to race. Every
// call returns at once; what comes back is shown when it has come. Without a link, or switched
// off, it does nothing at all, and the game plays as it always did.
class Leaderboards {
public:
    static constexpr int kTopCount = 5;  // best times fetched per level
    static constexpr double kBoardFreshSeconds =
        60;                                     // a board younger than this is not fetched again
    static constexpr double kWatchSeconds = 2;  // between asks after a sent run's verdict
    static constexpr int kWatchTries = 150;     // asks before a run is left unwatched

    static Leaderboards& Of(engine::Engine& engine);

    // `pendingFolder`: where runs wait to be sent (empty: in memory only); `said`: each quiet line
    // also goes here (a log, standard error). `retrySeconds`: between tries to send a run.
    void Connect(engine::Engine& engine, std::shared_ptr<LeaderboardLink> link,
                 std::string pendingFolder, std::function<void(const std::string&)> said = {},
                 double retrySeconds = 60);
    bool connected() const { return link_ != nullptr; }
    // Connected, switched on in the settings and given a usable address.
    bool active() const;

    // A level attempt (level index) completed as `replay`: kept, then sent when it can be.
    void SubmitRun(int level, const std::string& replay);
    // Runs not sent yet.
    int pendingRuns() const { return pending_.count(); }

    // Asks for the level's board (level index) unless a fresh one is cached or on its way.
    void WantBoard(int level);
    // The cached board of a level index; null while none has come.
    const LevelBoard* BoardOf(int level) const;
    // The entry the level's ghost race would be against: the place just above the player's, or
    // the first place when the player has none; null when there is none to race.
    const BoardEntry* RaceableEntry(int level) const;

    // The player chose to race the level's raceable entry: its replay is downloaded. False when
    // there is none.
    bool RaceGhost(int level);
    // The race chosen for the level, whether or not its replay has come; null for none.
    const BoardEntry* RacedEntry(int level) const;
    // The downloaded replay of the level's race; null until it has come.
    const std::string* RacedReplay(int level) const;
    void ForgetRace();

    // The latest quiet line ("Run sent: it is ranked once the service has played it"); empty
    // while there is nothing to say.
    const std::string& note() const { return note_; }

    // Once a frame: takes the answers that came and starts what is due (a retry, a verdict's ask).
    void Tick();

private:
    struct Watched {
        long run = 0;
        int level = 0;
        int tries = 0;
        double askAt = 0;
    };
    struct Race {
        int level = -1;
        BoardEntry entry;
        std::optional<std::string> replay;
    };

    std::string Service() const;
    double Now() const;
    void Say(const std::string& line);
    void SendOldest();
    void Register();
    void RunAnswered(const LeaderboardLink::Answer& answer);
    void Ask(Watched watched);
    void VerdictCame(Watched watched, const LeaderboardLink::Answer& answer);
    void BoardCame(int level, const LeaderboardLink::Answer& answer);
    void Send(LeaderboardLink::Request request,
              std::function<void(const LeaderboardLink::Answer&)> answered);

    engine::Engine* engine_ = nullptr;
    std::shared_ptr<LeaderboardLink> link_;
    std::function<void(const std::string&)> said_;
    PendingRuns pending_;
    double retrySeconds_ = 60;
    bool sending_ = false;
    double sendAt_ = 0;
    std::vector<Watched> watched_;
    std::map<int, LevelBoard> boards_;
    std::map<int, double> boardAskedAt_;
    Race race_;
    std::string note_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A service address given at the start (`--leaderboard URL`, the page's `?leaderboard=URL`) is
// the settings' own: stored as their server, with the leaderboards switched on, as if the player
// had chosen them. Returns why the address cannot be used, or empty once stored.
std::string UseLeaderboardService(engine::Prefs& prefs, const std::string& address);

// "Rank #4 · Top 0:41.20  0:42.00  0:43.10" of a level's board.
std::string BoardText(const LevelBoard& board, int shown);

}  // namespace game
