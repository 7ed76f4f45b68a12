/*
 * Gives the preference tests temporary folders, raw file access, a child process that dies on
 * purpose, and a view of the database that does not go through the store. The stored-value helpers
 * pass their SQL to QueryColumn, which opens and closes a connection for each query, so nothing
 * stays locked between checks. Trouble in the helpers themselves is mostly reported as a test
 * failure at the spot, not handed back to the caller.
 */
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace engine {

namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Opens without the create flag, so a missing file fails the test instead of turning into a new
// empty database. The handle is wrapped even after a failure, since SQLite usually returns one
// that must still be closed.
Db OpenRaw(const std::string& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << path;
    return Db(db);
}

}  // namespace

std::vector<std::string> QueryColumn(const std::string& path, const std::string& sql,
                                     const std::string& parameter) {
    const Db db = OpenRaw(path);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.get());
    // Queries without a placeholder skip the binding, which SQLite would refuse as out of range.
    if (sqlite3_bind_parameter_count(statement) > 0) {
        sqlite3_bind_text(statement, 1, parameter.data(), static_cast<int>(parameter.size()),
                          SQLITE_TRANSIENT);
    }
    std::vector<std::string> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // SQL NULL comes back as a null pointer and is turned into an empty string. The text is
        // copied because the next step invalidates it.
        rows.emplace_back(text ? text : "");
    }
    sqlite3_finalize(statement);
    return rows;
}

TempFolder::TempFolder() {
    const char* root = std::getenv("BUSGAME_TEST_TMP");
    const fs::path base = root && *root ? fs::path(root) : fs::temp_directory_path();
    fs::create_directories(base);
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, which then
    // holds the real folder name.
    std::string pattern = (base / "prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed under " << base;
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(path_, error);
}

std::vector<std::string> TempFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out) << "cannot write " << path;
}

void CrashNow() {
    kill(getpid(), SIGKILL);
    _exit(1);
}

void RunCrashingChild(const std::function<void()>& body) {
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        body();
        // Reached only when body returns without crashing; the normal exit then fails the signal
        // check in the parent.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
}

std::vector<std::string> StoredRows(const std::string& path) {
    return QueryColumn(path,
                       "SELECT key || '|' || type || '|' || quote(value) FROM prefs ORDER BY key");
}

std::optional<std::string> StoredValue(const std::string& path, const std::string& key) {
    const std::vector<std::string> rows =
        QueryColumn(path, "SELECT quote(value) FROM prefs WHERE key = ?1", key);
    // No row gives nullopt, while a stored NULL gives the text "NULL", so the two can be told
    // apart.
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::string StoredJournalMode(const std::string& path) {
    // WAL mode is recorded in the database file, so a new connection reports it too.
    const std::vector<std::string> rows = QueryColumn(path, "PRAGMA journal_mode");
    return rows.empty() ? std::string() : rows.front();
}

RawConnection::RawConnection(const std::string& path) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << path;
}

RawConnection::~RawConnection() {
    sqlite3_close_v2(db_);
}

std::string RawConnection::Execute(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return {};
    return sqlite3_errmsg(db_);
}

std::string ExecuteSql(const std::string& path, const std::string& sql) {
    // The message is copied into the result before the temporary connection closes.
    return RawConnection(path).Execute(sql);
}

}  // namespace engine
