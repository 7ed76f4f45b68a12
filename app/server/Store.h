#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Where the service keeps its players, the submitted runs with their queue of verification and
// each player's best verified time per level (the leaderboard). Two kinds: a SQLite file and a
// PostgreSQL database; both bring their tables up to date when opened. Leases are timed on the
// database's clock, so workers on other machines agree on when one ran out.
namespace server {

// A database failure; its text names the operation, never a token or a connection's password.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A run's state: "queued" until a worker claims it ("claimed", shown to players as queued), then
// "verified" or "refused".
struct RunRecord {
    long id = 0;
    long player = 0;
    int level = 0;  // 1..10
    double seconds = 0;
    std::string status;
    std::string reason;  // why it was refused
    long rank = 0;       // a verified run's place for its time on the board now
    std::string claim;   // the latest claim: names the worker that finished the run
    int attempts = 0;    // claims of it so far
};

struct ClaimedRun {
    long id = 0;
    long player = 0;
    int level = 0;
    double seconds = 0;
    int attempts = 0;  // claims so far, this one included
    std::string replay;
};

struct BoardEntry {
    long rank = 0;
    long player = 0;
    long run = 0;
    double seconds = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // "sqlite" or "postgresql".
    virtual std::string Kind() const = 0;
    // Throws when the database does not answer.
    virtual void Ping() = 0;

    virtual long AddPlayer(const std::string& tokenHash) = 0;
    virtual std::optional<std::string> TokenHash(long player) = 0;

    // Queues a run; what the replay says of itself, which a worker checks.
    virtual long AddRun(long player, int level, double seconds, const std::string& replay) = 0;
    virtual std::optional<RunRecord> FindRun(long id) = 0;
    // A verified run's replay; none for any other run.
    virtual std::optional<std::string> VerifiedReplay(long id) = 0;

    // Claims the oldest run that is queued or whose claim's lease ran out, for `leaseSeconds`
    // under the name `claim`. None when no run waits.
    virtual std::optional<ClaimedRun> ClaimRun(const std::string& claim, double leaseSeconds) = 0;
    // Extends a claim still held; false when it was lost (ran out and was claimed again).
    virtual bool RenewLease(long run, const std::string& claim, double leaseSeconds) = 0;
    // Ends a claim held as verified, entering the time on the board; or as refused, when the
    // player already has a time as good on that level. The final record; none when the claim
    // was lost.
    virtual std::optional<RunRecord> FinishVerified(long run, const std::string& claim) = 0;
    virtual bool FinishRefused(long run, const std::string& claim, const std::string& reason) = 0;

    // The board of `level`: the `limit` best, in order.
    virtual std::vector<BoardEntry> Top(int level, int limit) = 0;
    // The entries from `neighbours` places above `player`'s to as many below; empty when the
    // player has no time on that level.
    virtual std::vector<BoardEntry> Around(int level, long player, int neighbours) = 0;

    // Runs in each state, for the load test and the benchmark.
    virtual long CountRuns(const std::string& status) = 0;
};

// Opens "postgresql://..." (or "postgres://...") as PostgreSQL, anything else as a SQLite file.
std::unique_ptr<Store> OpenStore(const std::string& database);

std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url);

// The message refusing a run whose time does not beat the player's best.
std::string NotBetterReason(int level, double best);

}  // namespace server
