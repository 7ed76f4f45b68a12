#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefsValues.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One open preference store file: the SQLite connection, the checks that tell a store from any
// other file, and the statements that write changed keys. SqlitePrefs decides what to do when a
// file cannot be opened; this class only says why.
//
// File format: table prefs(key TEXT PRIMARY KEY, type INTEGER, value) where type is 0 for int
// (an INTEGER value), 1 for float (a REAL value; NULL stands for NaN, which SQLite cannot store)
// and 2 for string (a TEXT value); application_id 0x42555350 ("BUSP"), user_version 1.
class PrefsFile {
public:
    enum class OpenStatus {
        Ok,
        // The file is not a store: not SQLite, another program's database, damaged or truncated.
        Unreadable,
        // The file could not be used for another reason: permission, a folder, locked, disk full.
        Unavailable,
    };
    // A row that holds no value the store can give: an int beyond 32 bits, a float beyond a
    // float's range, a NULL, a blob, a key that is not text.
    struct BadRow {
        std::string key;   // the key, or its SQL quote when it is not text
        std::string what;  // "the int 4294967296, beyond 32 bits"
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::Ok;
        std::string reason;           // why, when status is not Ok
        std::string warning;          // set when the store opened without the WAL journal
        std::vector<BadRow> badRows;  // left out of the values, and never written over
        std::unique_ptr<PrefsFile> file;
    };
    using KeySet = std::set<std::string, std::less<>>;

    // Opens or creates the store at path and, when it opens, replaces values with its contents
    // (but for its bad rows).
    // A file found not to be a store keeps its bytes, and so do its companions; SQLite may have
    // added an empty -wal and a -shm beside it while looking.
    static OpenResult Open(const std::string& path, PrefsValues& values);

    // Writes the current value of every key in one transaction. On failure nothing is written and
    // problem says why.
    //
    // A write waits a moment for another program that holds the file. Once one has found it still
    // held, the next writes fail at once instead, until one succeeds: a game that flushes at
    // every scene load must not stall at each one while the file stays locked.
    bool Write(const KeySet& keys, const PrefsValues& values, std::string& problem);
    bool waitsWhenLocked() const { return waitsWhenLocked_; }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    explicit PrefsFile(Db db);
    OpenResult PrepareStatements();
    bool WriteValue(std::string_view key, const PrefValue& value);
    bool Run(sqlite3_stmt* statement);
    void WaitWhenLocked(bool wait);

    Db db_;
    Statement begin_;
    Statement upsert_;
    Statement commit_;
    Statement rollback_;
    bool waitsWhenLocked_ = true;
};

}  // namespace engine
