/*
 * Keeps players, runs and the best times in PostgreSQL over a single connection shared by the
 * threads of the process. Public methods take the mutex and then call private helpers, which
 * expect it to be held and must not lock it again. Statements go through Exec, which sends
 * parameters as text and turns a failure into StoreError. A run moves from queued to claimed and
 * then to verified or refused, and a worker may finish it only while its claim is still the one on
 * the row. The constructor migrates the tables before the object can be used.
 */
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "server/Store.h"

namespace server {

namespace {

// Each entry brings the tables from the version before it to its own; never edit one that
// shipped, add the next.
constexpr const char* kMigrations[] = {
    R"(CREATE TABLE players (
           id BIGSERIAL PRIMARY KEY,
           token_hash TEXT NOT NULL,
           created DOUBLE PRECISION NOT NULL);
       CREATE TABLE runs (
           id BIGSERIAL PRIMARY KEY,
           player BIGINT NOT NULL REFERENCES players(id),
           level INTEGER NOT NULL,
           seconds DOUBLE PRECISION NOT NULL,
           replay TEXT NOT NULL,
           status TEXT NOT NULL,
           reason TEXT NOT NULL DEFAULT '',
           claim TEXT NOT NULL DEFAULT '',
           lease_until DOUBLE PRECISION NOT NULL DEFAULT 0,
           attempts INTEGER NOT NULL DEFAULT 0,
           submitted DOUBLE PRECISION NOT NULL);
       CREATE INDEX runs_waiting ON runs(id) WHERE status IN ('queued', 'claimed');
       CREATE INDEX runs_status ON runs(status);
       CREATE TABLE best (
           level INTEGER NOT NULL,
           player BIGINT NOT NULL REFERENCES players(id),
           run BIGINT NOT NULL REFERENCES runs(id),
           seconds DOUBLE PRECISION NOT NULL,
           PRIMARY KEY (level, player));
       CREATE INDEX best_board ON best(level, seconds, run);)",
};

// Unix seconds by the database's clock, so workers on different machines measure leases alike.
// Unlike now(), clock_timestamp() keeps moving inside a transaction.
constexpr const char* kNow = "extract(epoch from clock_timestamp())::float8";

// Any advisory lock number of our own: migrations of processes starting together run in turn.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(727300331)";

// Owns one PGresult and clears it once; copying is disabled because two owners would clear it
// twice.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int Rows() const { return PQntuples(result_); }
    // A NULL column reads as an empty string, and Long or Double on such a text throws, so
    // nullable values need a check or a coalesce in the SQL.
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column),
                           static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }
    long Long(int row, int column) const { return std::stol(Text(row, column)); }
    double Double(int row, int column) const { return std::stod(Text(row, column)); }
    // The count arrives as text and is empty for statements that change no rows by nature; atol
    // turns that into 0.
    long Affected() const { return std::atol(PQcmdTuples(result_)); }

private:
    PGresult* result_;
};

// 17 significant digits bring a double back bit for bit, which the equality test in RankOf relies
// on: 0.1 is sent as 0.10000000000000001. The longest result has 24 characters and fits the
// buffer.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

class PostgresStore final : public Store {
public:
    explicit PostgresStore(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        // A null connection, returned when memory runs out, also reports a status other than
        // CONNECTION_OK.
        if (PQstatus(conn_) != CONNECTION_OK) {
            // Copied first, since PQfinish frees the message along with the connection.
            const std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw StoreError("cannot connect to PostgreSQL: " + why);
        }
        try {
            // Silences notices such as the one CREATE TABLE IF NOT EXISTS gives for a table that
            // is already there.
            Exec("SET client_min_messages = warning", {});
            Migrate();
        } catch (...) {
            PQfinish(conn_);  // no destructor runs for a constructor that throws
            throw;
        }
    }
    ~PostgresStore() override { PQfinish(conn_); }

    std::string Kind() const override { return "postgresql"; }
    // Throws StoreError when the database does not answer.
    void Ping() override {
        std::lock_guard lock(mutex_);
        Exec("SELECT 1", {});
    }

    long AddPlayer(const std::string& tokenHash) override {
        std::lock_guard lock(mutex_);
        return Exec(std::string("INSERT INTO players (token_hash, created) VALUES ($1, ") + kNow +
                        ") RETURNING id",
                    {tokenHash})
            .Long(0, 0);
    }

    std::optional<std::string> TokenHash(long player) override {
        std::lock_guard lock(mutex_);
        Result r =
            Exec("SELECT token_hash FROM players WHERE id = $1::bigint", {std::to_string(player)});
        if (r.Rows() == 0) return std::nullopt;
        return r.Text(0, 0);
    }

    // The claim, lease and attempts columns start from their defaults: no claim, a lease of 0 and
    // no attempts.
    long AddRun(long player, int level, double seconds, const std::string& replay) override {
        std::lock_guard lock(mutex_);
        return Exec(std::string("INSERT INTO runs (player, level, seconds, replay, status, "
                                "submitted) VALUES ($1::bigint, $2::int, $3::float8, $4, "
                                "'queued', ") +
                        kNow + ") RETURNING id",
                    {std::to_string(player), std::to_string(level), Number(seconds), replay})
            .Long(0, 0);
    }

    std::optional<RunRecord> FindRun(long id) override {
        std::lock_guard lock(mutex_);
        return Find(id);
    }

    // An unknown run and one that is not verified give the same empty answer.
    std::optional<std::string> VerifiedReplay(long id) override {
        std::lock_guard lock(mutex_);
        Result r = Exec("SELECT replay FROM runs WHERE id = $1::bigint AND status = 'verified'",
                        {std::to_string(id)});
        if (r.Rows() == 0) return std::nullopt;
        return r.Text(0, 0);
    }

    // SKIP LOCKED: workers on many machines each take another waiting run, none waits on
    // another's claim.
    std::optional<ClaimedRun> ClaimRun(const std::string& claim, double leaseSeconds) override {
        std::lock_guard lock(mutex_);
        // One statement picks the run, locks it and marks it. The lowest id goes first, counting
        // claimed runs whose lease has lapsed: claimed at 1000 with a lease of 30, a run is open
        // to others once the clock passes 1030. Taking it again raises attempts and overwrites the
        // old claim, so the former holder can no longer renew or finish it.
        Result r = Exec(std::string("UPDATE runs SET status = 'claimed', claim = $1, attempts = "
                                    "attempts + 1, lease_until = ") +
                            kNow +
                            " + $2::float8 WHERE id = (SELECT id FROM runs WHERE status = "
                            "'queued' OR (status = 'claimed' AND lease_until < " +
                            kNow +
                            ") ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, "
                            "player, level, seconds, attempts, replay",
                        {claim, Number(leaseSeconds)});
        if (r.Rows() == 0) return std::nullopt;
        return ClaimedRun{r.Long(0, 0),
                          r.Long(0, 1),
                          static_cast<int>(r.Long(0, 2)),
                          r.Double(0, 3),
                          static_cast<int>(r.Long(0, 4)),
                          r.Text(0, 5)};
    }

    // False means the run was finished or claimed by someone else, and the worker no longer holds
    // it. A lapsed lease can still be renewed as long as nobody has taken the run, because only
    // the status and the claim are compared.
    bool RenewLease(long run, const std::string& claim, double leaseSeconds) override {
        std::lock_guard lock(mutex_);
        return Exec(std::string("UPDATE runs SET lease_until = ") + kNow +
                        " + $1::float8 WHERE id = $2::bigint AND status = 'claimed' AND "
                        "claim = $3",
                    {Number(leaseSeconds), std::to_string(run), claim})
                   .Affected() == 1;
    }

    // Changes the run and the board in one transaction, so neither is seen without the other.
    // Empty when the claim is no longer held, in which case the commit has nothing to write.
    std::optional<RunRecord> FinishVerified(long run, const std::string& claim) override {
        std::lock_guard lock(mutex_);
        Exec("BEGIN", {});
        try {
            std::optional<RunRecord> record = Verify(run, claim);
            Exec("COMMIT", {});
            return record;
        } catch (...) {
            // Sent directly and its outcome ignored: Exec could throw here and hide the error that
            // led to the rollback.
            PQclear(PQexec(conn_, "ROLLBACK"));
            throw;
        }
    }

    // Needs no explicit transaction, since the check of the claim and the change are one
    // statement. False when the claim was lost.
    bool FinishRefused(long run, const std::string& claim, const std::string& reason) override {
        std::lock_guard lock(mutex_);
        return Exec(
                   "UPDATE runs SET status = 'refused', reason = $1 WHERE id = "
                   "$2::bigint AND status = 'claimed' AND claim = $3",
                   {reason, std::to_string(run), claim})
                   .Affected() == 1;
    }

    std::vector<BoardEntry> Top(int level, int limit) override {
        std::lock_guard lock(mutex_);
        return Board(level, 0, limit);
    }

    // Ranks from neighbours above the player to neighbours below, cut off at rank 1; empty when
    // the player has no entry on this level. Rank 10 with 3 neighbours gives first 7, offset 6 and
    // limit 7, so ranks 7 to 13; rank 2 gives first 1 and limit 5, so ranks 1 to 5.
    std::vector<BoardEntry> Around(int level, long player, int neighbours) override {
        std::lock_guard lock(mutex_);
        Result r =
            Exec("SELECT seconds, run FROM best WHERE level = $1::int AND player = $2::bigint",
                 {std::to_string(level), std::to_string(player)});
        if (r.Rows() == 0) return {};
        const long rank = RankOf(level, r.Double(0, 0), r.Long(0, 1));
        const long first = std::max(1L, rank - neighbours);
        return Board(level, first - 1, static_cast<int>(rank + neighbours - first + 1));
    }

    long CountRuns(const std::string& status) override {
        std::lock_guard lock(mutex_);
        return Exec("SELECT count(*) FROM runs WHERE status = $1", {status}).Long(0, 0);
    }

private:
    // Runs one statement; the caller must hold the mutex, except in the constructor. A connection
    // already known to be broken is reset first, so a later call can succeed after the database
    // returns, while the call that meets the break throws.
    Result Exec(const std::string& sql, const std::vector<std::string>& params) {
        if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
        std::vector<const char*> values;
        // The pointers refer to the strings in params, which outlive the call.
        for (const std::string& p : params) values.push_back(p.c_str());
        // No parameter types are passed, so the server infers them; the casts in the SQL, such as
        // $1::bigint, settle them. The final 0 asks for text results, which Result parses.
        PGresult* r = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0);
        // A null result counts as a fatal error here, so it takes the failure branch, where
        // PQclear accepts null.
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
            PQclear(r);
            throw StoreError("postgresql: " + why);
        }
        return Result(r);
    }

    // Must run inside the transaction of FinishVerified. FOR UPDATE holds the run's row until that
    // ends, and ClaimRun skips locked rows, so the run cannot be claimed anew between this check
    // and the update.
    std::optional<RunRecord> Verify(long run, const std::string& claim) {
        Result held = Exec(
            "SELECT player, level, seconds FROM runs WHERE id = $1::bigint AND "
            "status = 'claimed' AND claim = $2 FOR UPDATE",
            {std::to_string(run), claim});
        if (held.Rows() == 0) return std::nullopt;
        // Kept as the server's own text and sent back that way, without a round trip through
        // numbers.
        const std::string player = held.Text(0, 0), level = held.Text(0, 1),
                          seconds = held.Text(0, 2);
        // An existing entry stays locked until the commit, so another finish for the same player
        // and level waits and then compares with the new time.
        Result best = Exec(
            "SELECT seconds FROM best WHERE level = $1::int AND player = "
            "$2::bigint FOR UPDATE",
            {level, player});
        // A tie does not count as better: with a best of 61.5, a run of 61.5 is refused and one of
        // 61.4 replaces the entry.
        if (best.Rows() > 0 && best.Double(0, 0) <= held.Double(0, 2)) {
            Update(run, "refused", NotBetterReason(std::stoi(level), best.Double(0, 0)));
        } else {
            Exec(
                "INSERT INTO best (level, player, run, seconds) VALUES ($1::int, $2::bigint, "
                "$3::bigint, $4::float8) ON CONFLICT (level, player) DO UPDATE SET run = "
                "excluded.run, seconds = excluded.seconds",
                {level, player, std::to_string(run), seconds});
            Update(run, "verified", "");
        }
        // Read within the same transaction, so the rank already takes the new entry into account.
        return Find(run);
    }

    // Brings the tables up to date in one transaction, so a failure leaves the old version whole.
    // The lock comes before the version is read: a process that waited for it then sees what the
    // first one committed. Commit or rollback releases it.
    void Migrate() {
        Exec("BEGIN", {});
        try {
            Exec(kMigrationLock, {});
            Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)", {});
            const long version =
                Exec("SELECT coalesce(max(version), 0) FROM schema_migrations", {}).Long(0, 0);
            const long known = static_cast<long>(std::size(kMigrations));
            if (version > known)
                throw StoreError("the database's tables are of a newer version (" +
                                 std::to_string(version) + ") than this service knows");
            // Version v means that the first v entries have been applied, so entry v leads to
            // version v + 1. An empty database starts at 0, runs entry 0 and records 1.
            for (long v = version; v < known; ++v) {
                ExecScript(kMigrations[v]);
                Exec("INSERT INTO schema_migrations (version) VALUES ($1::int)",
                     {std::to_string(v + 1)});
            }
            Exec("COMMIT", {});
        } catch (...) {
            PQclear(PQexec(conn_, "ROLLBACK"));
            throw;
        }
    }

    // Several statements at once: only the simple protocol takes them, and without parameters.
    void ExecScript(const char* sql) {
        PGresult* r = PQexec(conn_, sql);
        const ExecStatusType status = PQresultStatus(r);
        // Clearing the result is fine before the error is read, because PQerrorMessage takes its
        // text from the connection.
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw StoreError(std::string("postgresql: ") + PQerrorMessage(conn_));
    }

    // Does not look at the claim; Verify has checked it and locked the row.
    void Update(long run, const char* status, const std::string& reason) {
        Exec("UPDATE runs SET status = $1, reason = $2 WHERE id = $3::bigint",
             {status, reason, std::to_string(run)});
    }

    // One more than the number of entries ahead. Equal times go to the lower run id: with 60.0,
    // 61.5 by run 4 and 61.5 by run 9, run 9 has two ahead and ranks third. This order must match
    // the ORDER BY in Board, or Around would cut out the wrong stretch.
    long RankOf(int level, double seconds, long run) {
        return Exec(
                   "SELECT count(*) FROM best WHERE level = $1::int AND (seconds < $2::float8 OR "
                   "(seconds = $2::float8 AND run < $3::bigint))",
                   {std::to_string(level), Number(seconds), std::to_string(run)})
                   .Long(0, 0) +
               1;
    }

    std::optional<RunRecord> Find(long id) {
        Result r = Exec(
            "SELECT id, player, level, seconds, status, reason, claim, attempts FROM runs "
            "WHERE id = "
            "$1::bigint",
            {std::to_string(id)});
        if (r.Rows() == 0) return std::nullopt;
        RunRecord record{r.Long(0, 0),
                         r.Long(0, 1),
                         static_cast<int>(r.Long(0, 2)),
                         r.Double(0, 3),
                         r.Text(0, 4),
                         r.Text(0, 5),
                         0,
                         r.Text(0, 6),
                         static_cast<int>(r.Long(0, 7))};
        // Other runs keep rank 0. A run whose player has since done better stays verified, and its
        // rank is then where its time would fall among the current entries.
        if (record.status == "verified")
            record.rank = RankOf(record.level, record.seconds, record.id);
        return record;
    }

    // Ranks follow from the position, so with offset 6 the first row gets rank 7. Past the end of
    // the board the list is just shorter.
    std::vector<BoardEntry> Board(int level, long offset, int limit) {
        Result r = Exec(
            "SELECT player, run, seconds FROM best WHERE level = $1::int ORDER BY "
            "seconds, run LIMIT $2::int OFFSET $3::bigint",
            {std::to_string(level), std::to_string(limit), std::to_string(offset)});
        std::vector<BoardEntry> entries;
        for (int row = 0; row < r.Rows(); ++row)
            entries.push_back({offset + row + 1, r.Long(row, 0), r.Long(row, 1), r.Double(row, 2)});
        return entries;
    }

    PGconn* conn_;
    // Also keeps other threads' statements out of a transaction that is open on the shared
    // connection.
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}

}  // namespace server
