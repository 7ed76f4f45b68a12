#include "engine/prefs/PrefsFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

using OpenResult = PrefsFile::OpenResult;
using OpenStatus = PrefsFile::OpenStatus;

constexpr int kApplicationId = 0x42555350;  // "BUSP"
constexpr int kSchemaVersion = 1;
// Another copy of the game holding the file makes a flush wait this long before giving up.
constexpr int kBusyTimeoutMs = 200;

enum StoredType : int { kStoredInt = 0, kStoredFloat = 1, kStoredString = 2 };

// Rows as QueryRows returns them, for the format checks.
const std::vector<std::string> kSchemaObjects = {"index|sqlite_autoindex_prefs_1", "table|prefs"};
const std::vector<std::string> kColumns = {"key|TEXT|1", "type|INTEGER|0", "value||0"};

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using LocalStatement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

OpenResult Failure(OpenStatus status, std::string reason) {
    OpenResult result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

// Damaged content means the file is not a store; anything else (locks, permissions, I/O) says
// nothing about the content, so such a file must not be moved aside.
OpenResult SqliteFailure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool unreadable = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return Failure(unreadable ? OpenStatus::Unreadable : OpenStatus::Unavailable,
                   db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

// Runs a query and appends each row to rows, its columns joined by '|'.
int QueryRows(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const LocalStatement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        std::string row;
        for (int column = 0; column < sqlite3_column_count(raw); ++column) {
            if (column > 0) row += '|';
            row += ColumnText(raw, column);
        }
        rows.push_back(std::move(row));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int& value) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const LocalStatement statement(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    value = rc == SQLITE_ROW ? sqlite3_column_int(raw, 0) : 0;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs statements that return no rows.
int Execute(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// value has no declared type so that SQLite keeps each value's own storage class: any declared
// type would bring an affinity that turns the string "12" into the integer 12.
std::string CreateSchemaSql() {
    std::string sql = "BEGIN IMMEDIATE;";
    sql += "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,";
    sql += " type INTEGER NOT NULL CHECK (type IN (0, 1, 2)), value);";
    sql += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
    sql += "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    sql += "COMMIT;";
    return sql;
}

// A store may keep secrets (a service's token): it is the owner's alone. A new file is made so
// before SQLite first writes it, and an older one loses what others could read; SQLite gives its
// -wal and -shm the store's permissions. Read-only stores keep their owner's bits.
void KeepToOwner(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0) {
        ::chmod(path.c_str(), info.st_mode & 07700);
    }
}

// On return db is set whenever SQLite allocated a connection, even a failed one.
OpenResult Connect(const std::string& path, sqlite3*& db) {
    // This SQLite reads names starting with "file:" as URIs; "./" keeps a relative path a path.
    const std::string name = path.starts_with('/') ? path : "./" + path;
    KeepToOwner(name);
    const int rc =
        sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);
    // Until the file is known to be a store, closing must not checkpoint a WAL into it: a file
    // that is moved aside keeps its bytes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return {};
}

// Reads only; fresh tells an empty new file apart from a store.
OpenResult CheckFormat(sqlite3* db, bool& fresh) {
    int applicationId = 0;
    int version = 0;
    std::vector<std::string> objects;
    std::vector<std::string> columns;
    std::vector<std::string> integrity;
    int rc = QueryInt(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) {
        rc = QueryRows(db, "SELECT type, name FROM sqlite_schema ORDER BY type, name", objects);
    }
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);

    fresh = applicationId == 0 && version == 0 && objects.empty();
    if (fresh) return {};
    if (applicationId != kApplicationId) {
        return Failure(OpenStatus::Unreadable, "not a preference store");
    }
    if (version != kSchemaVersion) {
        return Failure(OpenStatus::Unreadable, "unknown store version " + std::to_string(version));
    }
    rc = QueryRows(db, "SELECT name, type, pk FROM pragma_table_info('prefs')", columns);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);
    if (objects != kSchemaObjects || columns != kColumns) {
        return Failure(OpenStatus::Unreadable, "unexpected tables");
    }
    rc = QueryRows(db, "PRAGMA quick_check", integrity);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);
    if (integrity != std::vector<std::string>{"ok"}) {
        // The first message starts with a "*** in database main ***" line.
        const std::string& first = integrity.front();
        return Failure(OpenStatus::Unreadable,
                       "integrity check failed: " + first.substr(first.find_last_of('\n') + 1));
    }
    return {};
}

// A value is read by its own storage class, whatever the row's type says: a hand edit that set
// "UPDATE prefs SET value = 5000.0" leaves type 0 beside a float, which reads on as a float (and
// as the int 5000 where an int is asked for). Only NULL needs the type: a float's NaN. Sets
// `value`, or says in `why` what the row holds instead of a value.
bool DecodeValue(sqlite3_stmt* row, PrefValue& value, std::string& why) {
    switch (sqlite3_column_type(row, 2)) {
        case SQLITE_INTEGER: {
            const std::int64_t stored = sqlite3_column_int64(row, 2);
            if (stored < std::numeric_limits<int>::min() ||
                stored > std::numeric_limits<int>::max()) {
                why = "the int " + std::to_string(stored) + ", beyond 32 bits";
                return false;
            }
            value = static_cast<int>(stored);
            return true;
        }
        case SQLITE_FLOAT: {
            const double stored = sqlite3_column_double(row, 2);
            if (std::isfinite(stored) && std::fabs(stored) > FLT_MAX) {
                char text[64];
                std::snprintf(text, sizeof text, "the float %.17g, beyond a float's range", stored);
                why = text;
                return false;
            }
            value = static_cast<float>(stored);
            return true;
        }
        case SQLITE_TEXT:
            value = ColumnText(row, 2);
            return true;
        case SQLITE_NULL:
            if (sqlite3_column_int64(row, 1) != kStoredFloat) {
                why = "no value (NULL)";
                return false;
            }
            value = std::numeric_limits<float>::quiet_NaN();
            return true;
        default:
            why = "a blob of " + std::to_string(sqlite3_column_bytes(row, 2)) + " bytes";
            return false;
    }
}

// Each row on its own: one that cannot be read is kept out of the values and reported, and the
// others load.
OpenResult LoadValues(sqlite3* db, PrefsValues& values, std::vector<PrefsFile::BadRow>& badRows) {
    sqlite3_stmt* raw = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT key, type, value, quote(key) FROM prefs", -1, &raw, nullptr);
    const LocalStatement statement(raw);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) {
            badRows.push_back({ColumnText(raw, 3), "a key that is not text"});
            continue;
        }
        PrefValue value;
        std::string why;
        if (!DecodeValue(raw, value, why)) {
            badRows.push_back({ColumnText(raw, 0), std::move(why)});
            continue;
        }
        values.Set(ColumnText(raw, 0), std::move(value));
    }
    if (rc != SQLITE_DONE) return SqliteFailure(db, rc);
    return {};
}

// NORMAL in the WAL journal: a commit is in the WAL file when Flush() returns, so a game that is
// killed or crashes keeps every finished flush, and the file is never left damaged. Only the WAL's
// checkpoints wait for the disk; a power cut (or a phone whose battery dies) may lose the last
// flushes before one, never the file. FULL would wait for the disk at every flush: several
// milliseconds each, at every scene load.
OpenResult SetUpForWriting(sqlite3* db, bool fresh) {
    OpenResult result;
    std::vector<std::string> mode;
    int rc = QueryRows(db, "PRAGMA journal_mode = WAL", mode);
    if (rc == SQLITE_OK) rc = Execute(db, "PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK && fresh) rc = Execute(db, CreateSchemaSql());
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);
    if (mode != std::vector<std::string>{"wal"}) {
        result.warning = "runs without the WAL journal (journal mode " +
                         (mode.empty() ? std::string("unknown") : mode.front()) + ")";
    }
    return result;
}

// Binds the type (?2) and value (?3) of the upsert. Only a string can fail: too long.
int BindValue(sqlite3_stmt* upsert, const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert, 2, kStoredInt);
        return sqlite3_bind_int(upsert, 3, *i);
    }
    if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert, 2, kStoredFloat);
        // SQLite has no NaN and would store NULL anyway; binding it says so.
        return std::isnan(*f) ? sqlite3_bind_null(upsert, 3) : sqlite3_bind_double(upsert, 3, *f);
    }
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_int(upsert, 2, kStoredString);
    return sqlite3_bind_text64(upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

void PrefsFile::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void PrefsFile::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PrefsFile::PrefsFile(Db db) : db_(std::move(db)) {}

OpenResult PrefsFile::Open(const std::string& path, PrefsValues& values) {
    sqlite3* raw = nullptr;
    OpenResult result = Connect(path, raw);
    Db db(raw);
    bool fresh = false;
    if (result.status == OpenStatus::Ok) result = CheckFormat(db.get(), fresh);
    PrefsValues loaded;
    std::vector<BadRow> badRows;
    if (result.status == OpenStatus::Ok && !fresh) result = LoadValues(db.get(), loaded, badRows);
    if (result.status == OpenStatus::Ok) result = SetUpForWriting(db.get(), fresh);
    if (result.status != OpenStatus::Ok) return result;

    std::unique_ptr<PrefsFile> file(new PrefsFile(std::move(db)));
    OpenResult prepared = file->PrepareStatements();
    if (prepared.status != OpenStatus::Ok) return prepared;
    sqlite3_db_config(file->db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    values = std::move(loaded);
    result.badRows = std::move(badRows);
    result.file = std::move(file);
    return result;
}

OpenResult PrefsFile::PrepareStatements() {
    const struct {
        Statement& statement;
        const char* sql;
    } statements[] = {
        {begin_, "BEGIN IMMEDIATE"},
        {upsert_,
         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {commit_, "COMMIT"},
        {rollback_, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        const int rc =
            sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement.reset(raw);
        if (rc != SQLITE_OK) return SqliteFailure(db_.get(), rc);
    }
    return {};
}

bool PrefsFile::Write(const KeySet& keys, const PrefsValues& values, std::string& problem) {
    bool ok = Run(begin_.get());
    for (auto key = keys.begin(); ok && key != keys.end(); ++key) {
        const PrefValue* value = values.Find(*key);
        assert(value && "every changed key has a value");
        ok = WriteValue(*key, *value);
    }
    ok = ok && Run(commit_.get());
    if (ok) {
        WaitWhenLocked(true);
        return true;
    }
    problem = sqlite3_errmsg(db_.get());
    if ((sqlite3_errcode(db_.get()) & 0xff) == SQLITE_BUSY) WaitWhenLocked(false);
    if (!sqlite3_get_autocommit(db_.get())) Run(rollback_.get());
    return false;
}

void PrefsFile::WaitWhenLocked(bool wait) {
    if (wait == waitsWhenLocked_) return;
    sqlite3_busy_timeout(db_.get(), wait ? kBusyTimeoutMs : 0);
    waitsWhenLocked_ = wait;
}

bool PrefsFile::WriteValue(std::string_view key, const PrefValue& value) {
    sqlite3_stmt* upsert = upsert_.get();
    const bool bound = sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC,
                                           SQLITE_UTF8) == SQLITE_OK &&
                       BindValue(upsert, value) == SQLITE_OK;
    const bool ok = bound && Run(upsert);
    sqlite3_clear_bindings(upsert);
    return ok;
}

// Resets the statement for its next use; the connection's error message survives the reset.
bool PrefsFile::Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

}  // namespace engine
