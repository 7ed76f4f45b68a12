#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

// A new empty folder for one test, under $BUSGAME_TEST_TMP (set by ctest) or the system temp
// folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Names of the folder's entries, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

// Runs body in a forked child and returns once the child is gone. body ends with CrashNow(),
// called while its objects are still alive; the test fails when the child dies another way.
void RunCrashingChild(const std::function<void()>& body);
// Dies by SIGKILL, as in a crash: no destructor and no exit handler runs.
[[noreturn]] void CrashNow();

// Reads the file with plain SQLite, apart from the store under test.
// Rows of the prefs table ordered by key, as "key|type|quote(value)".
std::vector<std::string> StoredRows(const std::string& path);
std::optional<std::string> StoredValue(const std::string& path, const std::string& key);
std::string StoredJournalMode(const std::string& path);
// The first column of each row the query returns; a "?1" in it is bound to parameter.
std::vector<std::string> QueryColumn(const std::string& path, const std::string& sql,
                                     const std::string& parameter = {});

// A plain SQLite connection to a file, for holding locks and editing behind the store's back.
class RawConnection {
public:
    explicit RawConnection(const std::string& path);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    // Returns SQLite's error message, or "" on success.
    std::string Execute(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
};

// Runs SQL on the file through a connection of its own; returns SQLite's error message or "".
std::string ExecuteSql(const std::string& path, const std::string& sql);

}  // namespace engine
