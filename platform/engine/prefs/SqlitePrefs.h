#pragma once

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsFile.h"
#include "engine/prefs/PrefsValues.h"

namespace engine {

// The player's preference store, kept in an SQLite file (WAL journal).
//
// Every value is loaded into memory at open; reads never touch the file and writes change memory
// at once. Changed keys are written together in one transaction by Flush() (and by Tick() and the
// destructor), so a crash loses at most the writes since the last flush and never leaves a half
// written set of values or a damaged file.
//
// Opening, in order:
// - the folder of the path is created when missing;
// - a file that is not a readable store (not SQLite, another program's database, damaged pages,
//   truncated) is renamed to "<path>.corrupt-<UTC yyyymmdd-hhmmss>" in the same folder (with -1,
//   -2... appended when taken) together with the -wal/-shm/-journal companions it had, an error
//   line names both paths, and a new empty store is created at the path. Such a file is never
//   overwritten or deleted;
// - when the store still cannot be opened (no permission, path is a folder, locked by another
//   program, disk full...) an error line says so and the object keeps working in memory only:
//   reads and writes behave as usual, Flush() and Tick() write nothing, persistent() is false.
//
// Not thread-safe: the main thread owns it.
class SqlitePrefs : public Prefs {
  public:
    // Names moved-aside files; tests pass a fixed time.
    using WallClock = std::chrono::system_clock::time_point (*)();
    static std::chrono::system_clock::time_point SystemNow();

    SqlitePrefs(std::string path, Log& log, WallClock clock = &SystemNow);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool HasKey(std::string_view key) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    // Writes every changed key in one transaction. When that fails (file locked, disk full) an
    // error line is logged once and the keys stay changed, so the next flush tries again.
    void Flush() override;
    // Flushes when something changed and a second has passed since the last flush (any flush
    // counts, timed at the latest Tick). realSeconds must not go backwards.
    void Tick(double realSeconds) override;

    // False when the store runs in memory only (see above).
    bool persistent() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

  private:
    void Open(WallClock clock);
    bool MoveAside(const std::vector<std::string>& companions,
                   std::chrono::system_clock::time_point now, std::string& movedPath,
                   std::string& problem) const;
    void KeepInMemory(std::string_view problem);
    void Set(std::string_view key, PrefValue value);

    std::string path_;
    Log& log_;
    PrefsValues values_;
    PrefsFile::KeySet changed_;
    std::unique_ptr<PrefsFile> file_;
    bool flushFailing_ = false;
    double lastTickSeconds_ = 0.0;
    double lastFlushSeconds_ = -std::numeric_limits<double>::infinity();
};

}  // namespace engine
