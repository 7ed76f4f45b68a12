/*
 * Keeps players, runs and the best times in a SQLite file that the service and its workers can
 * open at the same time. Within a process, a mutex guards the one connection: public methods lock
 * it and the private helpers rely on that. Between processes, Transaction takes SQLite's write
 * lock where reading and writing must go together. Statement runs SQL with values or rows, Run the
 * SQL without them, and both report failure as StoreError. Opening a store sets up the connection
 * and migrates the tables before anything else can use it.
 */
#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <variant>

#include "server/Store.h"

namespace server {

namespace {

// Each entry brings the tables from the version before it to its own; never edit one that
// shipped, add the next.
constexpr const char* kMigrations[] = {
    R"(CREATE TABLE players (
           id INTEGER PRIMARY KEY,
           token_hash TEXT NOT NULL,
           created REAL NOT NULL);
       CREATE TABLE runs (
           id INTEGER PRIMARY KEY,
           player INTEGER NOT NULL REFERENCES players(id),
           level INTEGER NOT NULL,
           seconds REAL NOT NULL,
           replay TEXT NOT NULL,
           status TEXT NOT NULL,
           reason TEXT NOT NULL DEFAULT '',
           claim TEXT NOT NULL DEFAULT '',
           lease_until REAL NOT NULL DEFAULT 0,
           attempts INTEGER NOT NULL DEFAULT 0,
           submitted REAL NOT NULL);
       CREATE INDEX runs_waiting ON runs(status, id);
       CREATE TABLE best (
           level INTEGER NOT NULL,
           player INTEGER NOT NULL REFERENCES players(id),
           run INTEGER NOT NULL REFERENCES runs(id),
           seconds REAL NOT NULL,
           PRIMARY KEY (level, player));
       CREATE INDEX best_board ON best(level, seconds, run);)",
};

// Unix seconds: julianday counts days, 2440587.5 is the Julian day of 1 January 1970, and a day
// has 86400 seconds.
constexpr const char* kNow = "((julianday('now') - 2440587.5) * 86400.0)";

using Value = std::variant<long, double, std::string>;

// One prepared statement, finalized when it leaves scope. Constructing it runs nothing; the SQL
// takes effect through Step, so even a statement without rows needs one call.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql, const std::vector<Value>& values) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
        for (int i = 0; i < static_cast<int>(values.size()); ++i) {
            const Value& v = values[static_cast<std::size_t>(i)];
            int rc = SQLITE_OK;
            // SQLite numbers its placeholders from 1, hence i + 1. Exactly one of these three
            // branches matches, as a Value holds one kind at a time.
            if (auto* n = std::get_if<long>(&v)) rc = sqlite3_bind_int64(stmt_, i + 1, *n);
            if (auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(stmt_, i + 1, *d);
            // SQLITE_TRANSIENT makes SQLite copy the text. Callers pass a temporary list of
            // values, which is gone by the time Step runs.
            if (auto* s = std::get_if<std::string>(&v))
                rc = sqlite3_bind_text(stmt_, i + 1, s->data(), static_cast<int>(s->size()),
                                       SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) Fail("bind");
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while a row is there to read.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        // Anything but a row or a normal end throws, including a database still locked when the
        // busy timeout runs out.
        if (rc != SQLITE_DONE) Fail("step");
        return false;
    }
    long Long(int column) { return static_cast<long>(sqlite3_column_int64(stmt_, column)); }
    double Double(int column) { return sqlite3_column_double(stmt_, column); }
    // NULL becomes an empty string. The text is fetched before its length, because fetching may
    // convert the value and so change the byte count.
    std::string Text(int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text,
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

private:
    [[noreturn]] void Fail(const char* what) {
        throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStore final : public Store {
public:
    explicit SqliteStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and must be
            // closed; it is null only when memory ran out, and closing null does nothing.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open the SQLite database " + path + ": " + why);
        }
        try {
            // Waits up to 10 seconds for a lock held by another connection before a statement
            // fails as busy.
            sqlite3_busy_timeout(db_, 10'000);
            Prepare();
        } catch (...) {
            sqlite3_close(db_);  // no destructor runs for a constructor that throws
            throw;
        }
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    std::string Kind() const override { return "sqlite"; }
    void Ping() override {
        std::lock_guard lock(mutex_);
        Run("SELECT 1");
    }

    long AddPlayer(const std::string& tokenHash) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    std::string("INSERT INTO players (token_hash, created) VALUES (?, ") + kNow +
                        ") RETURNING id",
                    {tokenHash});
        // The first Step performs the insert and stops at the RETURNING row, which holds the new
        // id.
        s.Step();
        return s.Long(0);
    }

    std::optional<std::string> TokenHash(long player) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT token_hash FROM players WHERE id = ?", {player});
        if (!s.Step()) return std::nullopt;
        return s.Text(0);
    }

    long AddRun(long player, int level, double seconds, const std::string& replay) override {
        std::lock_guard lock(mutex_);
        // The remaining columns take their defaults, so a new run has no claim, no attempts and a
        // lease of 0.
        Statement s(db_,
                    std::string("INSERT INTO runs (player, level, seconds, replay, status, "
                                "submitted) VALUES (?, ?, ?, ?, 'queued', ") +
                        kNow + ") RETURNING id",
                    {player, long{level}, seconds, replay});
        s.Step();
        return s.Long(0);
    }

    std::optional<RunRecord> FindRun(long id) override {
        std::lock_guard lock(mutex_);
        return Find(id);
    }

    // Gives nothing for an unknown run as well as for one that is queued, claimed or refused.
    std::optional<std::string> VerifiedReplay(long id) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT replay FROM runs WHERE id = ? AND status = 'verified'", {id});
        if (!s.Step()) return std::nullopt;
        return s.Text(0);
    }

    // Takes the lowest id among queued runs and claimed ones whose lease has lapsed, and returns
    // nothing when none is waiting. With a lease of 30, a run claimed at 1000 can be taken over
    // once the clock passes 1030; attempts then goes from 1 to 2, and the new claim shuts out the
    // former holder.
    std::optional<ClaimedRun> ClaimRun(const std::string& claim, double leaseSeconds) override {
        std::lock_guard lock(mutex_);
        Transaction t(*this);
        Statement s(db_,
                    std::string("UPDATE runs SET status = 'claimed', claim = ?, attempts = "
                                "attempts + 1, lease_until = ") +
                        kNow +
                        " + ? WHERE id = (SELECT id FROM runs WHERE status = 'queued' OR "
                        "(status = 'claimed' AND lease_until < " +
                        kNow +
                        ") ORDER BY id LIMIT 1) RETURNING id, player, level, seconds, attempts, "
                        "replay",
                    {claim, leaseSeconds});
        std::optional<ClaimedRun> claimed;
        // The columns are copied out here, since the next Step invalidates them.
        if (s.Step())
            claimed = ClaimedRun{s.Long(0),
                                 s.Long(1),
                                 static_cast<int>(s.Long(2)),
                                 s.Double(3),
                                 static_cast<int>(s.Long(4)),
                                 s.Text(5)};
        // Runs the update to its end: SQLite refuses to commit while a writing statement is still
        // in progress.
        while (s.Step()) {
        }
        t.Commit();
        return claimed;
    }

    bool RenewLease(long run, const std::string& claim, double leaseSeconds) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    std::string("UPDATE runs SET lease_until = ") + kNow +
                        " + ? WHERE id = ? AND status = 'claimed' AND claim = ?",
                    {leaseSeconds, run, claim});
        s.Step();
        // Counts the rows of the last change on this connection, which the mutex keeps from being
        // another thread's. Zero means the run was finished or now carries another claim; a lapsed
        // lease that nobody took over is still renewed.
        return sqlite3_changes(db_) == 1;
    }

    // Decides between verified and refused, and updates the board and the run in one transaction.
    // The write lock is held from the start, so no other process can change the claim or the
    // player's best time between the reads and the writes.
    std::optional<RunRecord> FinishVerified(long run, const std::string& claim) override {
        std::lock_guard lock(mutex_);
        Transaction t(*this);
        Statement held(db_,
                       "SELECT player, level, seconds FROM runs WHERE id = ? AND status = "
                       "'claimed' AND claim = ?",
                       {run, claim});
        // Leaving here rolls the transaction back through the destructor of t; nothing has been
        // written yet.
        if (!held.Step()) return std::nullopt;
        const long player = held.Long(0);
        const int level = static_cast<int>(held.Long(1));
        const double seconds = held.Double(2);
        Statement best(db_, "SELECT seconds FROM best WHERE level = ? AND player = ?",
                       {long{level}, player});
        // Only a strictly faster time enters: against a best of 48.2, another 48.2 is refused
        // while 48.1 replaces it. A first run on the level finds no row and enters directly.
        if (best.Step() && best.Double(0) <= seconds) {
            Update(run, "refused", NotBetterReason(level, best.Double(0)));
        } else {
            Statement enter(db_,
                            "INSERT INTO best (level, player, run, seconds) VALUES (?, ?, ?, ?) "
                            "ON CONFLICT (level, player) DO UPDATE SET run = excluded.run, "
                            "seconds = excluded.seconds",
                            {long{level}, player, run, seconds});
            enter.Step();
            Update(run, "verified", "");
        }
        // Read before the commit but after the writes, so the rank includes the new entry.
        std::optional<RunRecord> record = Find(run);
        t.Commit();
        return record;
    }

    // The claim is compared in the update itself, so a worker that lost the run changes nothing
    // and gets false.
    bool FinishRefused(long run, const std::string& claim, const std::string& reason) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "UPDATE runs SET status = 'refused', reason = ? WHERE id = ? AND "
                    "status = 'claimed' AND claim = ?",
                    {reason, run, claim});
        s.Step();
        return sqlite3_changes(db_) == 1;
    }

    std::vector<BoardEntry> Top(int level, int limit) override {
        std::lock_guard lock(mutex_);
        return Board(level, 0, limit);
    }

    // Empty when the player has no entry on the level. Otherwise a window around the player's
    // rank, cut at the top: rank 5 with 2 neighbours gives first 3, offset 2 and limit 5, so ranks
    // 3 to 7, and rank 1 gives limit 3, so ranks 1 to 3.
    std::vector<BoardEntry> Around(int level, long player, int neighbours) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT seconds, run FROM best WHERE level = ? AND player = ?",
                    {long{level}, player});
        if (!s.Step()) return {};
        const long rank = RankOf(level, s.Double(0), s.Long(1));
        const long first = std::max(1L, rank - neighbours);
        return Board(level, first - 1, static_cast<int>(rank + neighbours - first + 1));
    }

    long CountRuns(const std::string& status) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT count(*) FROM runs WHERE status = ?", {status});
        s.Step();
        return s.Long(0);
    }

private:
    // BEGIN IMMEDIATE: takes the write lock at once, so two processes never both read a run as
    // waiting and claim it.
    class Transaction {
    public:
        // If this throws, the destructor does not run, which is right because no transaction was
        // begun.
        explicit Transaction(SqliteStore& store) : store_(store) { store_.Run("BEGIN IMMEDIATE"); }
        ~Transaction() {
            // Calls sqlite3_exec directly instead of Run, which could throw out of a destructor.
            if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void Commit() {
            store_.Run("COMMIT");
            // Reached only when the commit succeeded; after a failed one the destructor still
            // rolls back.
            done_ = true;
        }

    private:
        SqliteStore& store_;
        bool done_ = false;
    };

    // Executes SQL that takes no values and whose rows are not needed. It accepts several
    // statements separated by semicolons, which the migrations need and a Statement would not run,
    // since preparing stops after the first.
    void Run(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The low byte is the primary code, so the variants of a busy error also compare equal
            // to SQLITE_BUSY in Prepare.
            lastError_ = sqlite3_errcode(db_) & 0xff;
            const std::string why = error ? error : sqlite3_errmsg(db_);
            // The message was allocated by SQLite and has to be freed by it, after the copy above;
            // freeing null is harmless.
            sqlite3_free(error);
            throw StoreError("sqlite: " + why);
        }
    }

    // The service and its workers may open a new file at the same moment. Turning on the
    // write-ahead log and migrating take a lock that SQLite refuses at once, without waiting,
    // where waiting could deadlock two connections; the one refused tries again shortly.
    void Prepare() {
        for (int attempt = 1;; ++attempt) {
            try {
                Run("PRAGMA journal_mode = WAL");
                // Applies to this connection alone, so it is set at each open. It has no effect
                // inside a transaction and therefore comes before Migrate.
                Run("PRAGMA foreign_keys = ON");
                Migrate();
                return;
            } catch (const StoreError&) {
                // Errors other than a busy database are passed on at once, and so is the busy
                // error of the last attempt.
                if (lastError_ != SQLITE_BUSY || attempt == kOpenAttempts) throw;
                // The pauses grow from 20 ms to 380 ms over the 19 retries, 3.8 seconds together,
                // not counting time spent waiting for locks.
                std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
            }
        }
    }
    static constexpr int kOpenAttempts = 20;
    int lastError_ = SQLITE_OK;  // of the last statement Run refused, read before a retry

    // Takes the write lock before reading the version, so of two processes opening a new file the
    // second finds the tables made. A failure rolls back the whole upgrade.
    void Migrate() {
        Transaction t(*this);
        Run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
        Statement current(db_, "SELECT coalesce(max(version), 0) FROM schema_migrations", {});
        current.Step();
        const long version = current.Long(0);
        const long known = static_cast<long>(std::size(kMigrations));
        if (version > known)
            throw StoreError("the database's tables are of a newer version (" +
                             std::to_string(version) + ") than this service knows");
        // The recorded version is the number of entries applied: from version 0, entry 0 runs and
        // 1 is noted. At the known version the loop does nothing.
        for (long v = version; v < known; ++v) {
            Run(kMigrations[v]);
            Statement note(db_, "INSERT INTO schema_migrations (version) VALUES (?)", {v + 1});
            note.Step();
        }
        t.Commit();
    }

    // Changes the run whatever its claim, so the caller must have checked that first, within the
    // same transaction.
    void Update(long run, const char* status, const std::string& reason) {
        Statement s(db_, "UPDATE runs SET status = ?, reason = ? WHERE id = ?",
                    {std::string(status), reason, run});
        s.Step();
    }

    // Counts the entries ahead and adds one; on equal times the lower run id is ahead. If run 3
    // and run 8 both took 50.0 and nobody was faster, they rank 1 and 2. Board must sort the same
    // way.
    long RankOf(int level, double seconds, long run) {
        Statement s(db_,
                    "SELECT count(*) FROM best WHERE level = ? AND (seconds < ? OR (seconds = ? "
                    "AND run < ?))",
                    {long{level}, seconds, seconds, run});
        s.Step();
        return s.Long(0) + 1;
    }

    std::optional<RunRecord> Find(long id) {
        Statement s(db_,
                    "SELECT id, player, level, seconds, status, reason, claim, attempts FROM runs "
                    "WHERE id = ?",
                    {id});
        if (!s.Step()) return std::nullopt;
        RunRecord r{s.Long(0),   s.Long(1), static_cast<int>(s.Long(2)),
                    s.Double(3), s.Text(4), s.Text(5),
                    0,           s.Text(6), static_cast<int>(s.Long(7))};
        // A run that is not verified keeps rank 0. One that its player has since beaten is still
        // verified and is ranked by its own time against the current entries.
        if (r.status == "verified") r.rank = RankOf(r.level, r.seconds, r.id);
        return r;
    }

    std::vector<BoardEntry> Board(int level, long offset, int limit) {
        Statement s(db_,
                    "SELECT player, run, seconds FROM best WHERE level = ? ORDER BY seconds, run "
                    "LIMIT ? OFFSET ?",
                    {long{level}, long{limit}, offset});
        std::vector<BoardEntry> entries;
        // The size before the insertion is the row's index, so with offset 2 the first entry gets
        // rank 3.
        while (s.Step())
            entries.push_back({offset + static_cast<long>(entries.size()) + 1, s.Long(0), s.Long(1),
                               s.Double(2)});
        return entries;
    }

    sqlite3* db_ = nullptr;
    // Held for the whole of each public method after construction, so a transaction never mixes
    // with another thread's statements.
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace server
