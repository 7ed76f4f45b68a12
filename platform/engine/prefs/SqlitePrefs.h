#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsFile.h"
#include "engine/prefs/PrefsValues.h"
#include "engine/prefs/StoreLock.h"

namespace engine {

// The player's preference store, kept in an SQLite file (WAL journal).
//
// Every value is loaded into memory at open; reads never touch the file and writes change memory
// at once. Changed keys are written together in one transaction by Flush() (and by Tick() and the
// destructor), so a crash loses at most the writes since the last flush and never leaves a half
// written set of values or a damaged file.
//
// Opening, in order:
// - the folder of the path is created when missing; a path that names something other than a
//   file (a folder, a device, a pipe) is never opened;
// - the path is resolved to the file it leads to, through every symbolic link: the store, its
//   companions and its lock live beside that file, whichever name reached it;
// - the store is locked for this object's life (StoreLock), the file itself and not the name.
//   When another process holds it, under this name or any other (a link), the file is not
//   touched at all and inUseElsewhere() is true: two processes on one file would overwrite each
//   other's progress;
// - a -wal or -shm companion whose permissions differ from the store's (one left read-only
//   while the store was) is given the store's permissions; one that cannot be is named in the
//   messages of the failures it causes;
// - a file that is not a readable store (not SQLite, another program's database, damaged pages,
//   truncated) is renamed to "<path>.corrupt-<UTC yyyymmdd-hhmmss>" in the same folder (with -1,
//   -2... appended when taken) together with the -wal/-shm/-journal companions it had, an error
//   line names both paths, and a new empty store is created at the path. Such a file is never
//   overwritten or deleted;
// - a row that holds no value the store can give (an int beyond 32 bits, a NULL, a blob, a float
//   beyond a float's range) is left out, with a warning line naming its key, and the other rows
//   load: one bad row never costs the rest;
// - when the store cannot be opened (not a file, open in another process, no permission, locked
//   by another program, disk full...) an error line says so and the object keeps working in
//   memory only: reads and writes behave as usual, Flush() and Tick() write nothing,
//   persistent() is false and saveProblem() says why.
//
// A stored value of another type than a read asks for is converted where that is exact (ReadAs:
// the float 5000 reads as the int 5000). Where it is not, and for a bad row, the read gives the
// default and the key is held: a warning line names the key and its stored value, the file keeps
// that value untouched (the game's own writes of the key stay in memory), and saveProblem()
// names the key, for the run to end saying its progress was not all kept.
//
// A store file removed or replaced while the game runs is said at the next flush, and
// saveProblem() says so from then on: nothing flushed into it is kept.
//
// Not thread-safe: the main thread owns it.
class SqlitePrefs : public Prefs {
public:
    // Names moved-aside files; tests pass a fixed time.
    using WallClock = std::chrono::system_clock::time_point (*)();
    static std::chrono::system_clock::time_point SystemNow();
    // Spaces out the flushes of Tick(): seconds on a clock that never goes backwards (real time,
    // whatever the game's own clock does); tests pass one they move by hand.
    using FlushClock = std::function<double()>;
    static double SteadySeconds();

    // Every file a store at path writes, beside the file the path leads to: the store itself
    // first, then SQLite's companions and the lock file. Anything else written to one of them
    // would damage the store.
    static std::vector<std::string> FilesOf(const std::string& path);

    SqlitePrefs(std::string path, Log& log, WallClock clock = &SystemNow,
                FlushClock flushClock = &SteadySeconds);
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

    // Writes every changed key in one transaction. When that fails (file locked, read-only, disk
    // full) an error line is logged once and the keys stay changed, so the next flush tries again.
    // After a flush found the file locked by another program, the next ones do not wait for it
    // until one succeeds (waitsWhenLocked()).
    void Flush() override;
    // Flushes when something changed and a second of the flush clock has passed since the last
    // flush (any flush counts).
    void Tick() override;

    // False when the store runs in memory only (see above).
    bool persistent() const { return file_ != nullptr; }
    bool waitsWhenLocked() const { return !file_ || file_->waitsWhenLocked(); }
    bool inUseElsewhere() const { return lock_ && lock_->status() == StoreLock::Status::InUse; }
    // Why changes are not reaching the file, worded to follow "Preference store PATH ": the
    // reason the store runs in memory only, or the failure of the latest flush. Empty while
    // every flush succeeds.
    std::string saveProblem() const;
    const std::string& path() const { return path_; }

private:
    void Open(WallClock clock);
    bool MoveAside(const std::vector<std::string>& companions,
                   std::chrono::system_clock::time_point now, std::string& movedPath,
                   std::string& problem) const;
    void KeepInMemory(std::string problem);
    void Set(std::string_view key, PrefValue value);
    template <class T>
    T Read(std::string_view key, T defaultValue, const char* typeName) const;
    void Hold(std::string_view key, const PrefValue* stored, const char* readAs) const;
    std::string HeldProblem() const;
    std::string GoneProblem() const;

    // A key whose stored value the game could not read as it asked: kept as it is in the file.
    struct Held {
        std::string stored;  // what the file holds, "the text \"abc\""
        std::string readAs;  // "an int", once a read or write met it; empty before
        bool said = false;   // its warning line is logged
    };

    std::string path_;      // as given, for the messages
    std::string filePath_;  // the file it leads to (StoreLock::ResolvePath)
    Log& log_;
    FlushClock flushClock_;
    PrefsValues values_;
    PrefsFile::KeySet changed_;
    mutable std::map<std::string, Held, std::less<>> held_;
    std::optional<StoreLock> lock_;    // taken once the folder exists
    std::unique_ptr<PrefsFile> file_;  // closed before the lock goes
    std::string inMemoryProblem_;
    std::string companionNote_;  // names the companions that stay read-only, for the messages
    std::string flushProblem_;   // of the latest flush, empty when it succeeded
    // Device and inode of the file opened, to tell when it is removed or replaced under the game.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> identity_;
    bool goneSaid_ = false;
    double lastFlushSeconds_ = -std::numeric_limits<double>::infinity();
};

}  // namespace engine
