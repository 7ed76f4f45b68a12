#include "engine/prefs/SqlitePrefs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

// SQLite keeps a file's recent commits and locks in these; they belong with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Checks the link itself rather than its target, so a dangling symlink still counts as occupying
// the name.
bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool CreateFolderFor(const std::string& path, std::string& problem) {
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name such as "prefs.db" has no parent part, so there is no folder to make.
    if (folder.empty()) return true;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) problem = error.message();
    return !error;
}

// UTC, so the names sort in time order and no hour repeats when clocks change.
std::string Timestamp(std::chrono::system_clock::time_point now) {
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// A folder, a device (/dev/null would take every write and keep none) or a pipe is no place
// for a store, nor the game's to move aside or to put companion files beside.
bool ExistsAsOtherThanFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_regular_file(status);
}

// The companion names must be free too: a leftover "-wal" next to an unused name would be replaced
// by a rename, or taken by SQLite as part of the moved database.
bool NameIsFree(const std::string& path) {
    if (Exists(path)) return false;
    for (const char* suffix : kCompanionSuffixes) {
        if (Exists(path + suffix)) return false;
    }
    return true;
}

// SQLite keeps a store's journal in files beside it, so a store in a folder this process cannot
// write (where its lock file cannot be made either) cannot be opened, however writable the file
// itself. Once a crash has left the journal's files there, it opens again: the reason is said,
// or the store would seem to open only now and then.
std::string FolderNote(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    if (access(folder.empty() ? "." : folder.c_str(), W_OK) == 0) return {};
    return "; its folder is read-only, and the store keeps its journal files beside it";
}

// SQLite makes a store's -wal and -shm with the store's own permissions, and keeps them when it
// closes on a store it can only read. Once the store can be written again, such a read-only
// companion would fail every write: each one that differs from the store is given the store's
// permissions again. Returns the companions that could not be mended, for the messages.
std::vector<std::string> MendCompanions(const std::string& path) {
    std::vector<std::string> unmended;
    struct stat store {};
    if (stat(path.c_str(), &store) != 0) return unmended;
    const mode_t mode = store.st_mode & 07777;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        struct stat side {};
        // Not through a link: a link is nobody's companion, and its target not the game's.
        if (lstat(companion.c_str(), &side) != 0 || !S_ISREG(side.st_mode)) continue;
        if ((side.st_mode & mode) == mode) continue;
        if (chmod(companion.c_str(), mode) != 0 && access(companion.c_str(), W_OK) != 0)
            unmended.push_back(companion);
    }
    return unmended;
}

// Why a store whose companions could not be mended may fail, for its messages.
std::string CompanionNote(const std::vector<std::string>& unmended) {
    std::string note;
    for (const std::string& companion : unmended)
        note += "; " + companion + " is read-only, and the store cannot write without it";
    return note;
}

std::vector<std::string> ExistingCompanions(const std::string& path) {
    std::vector<std::string> existing;
    for (const char* suffix : kCompanionSuffixes) {
        if (Exists(path + suffix)) existing.emplace_back(suffix);
    }
    return existing;
}

std::pair<std::uint64_t, std::uint64_t> IdentityOf(const struct stat& file) {
    return {static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino)};
}

const char* TypeName(const PrefValue& value) {
    if (std::holds_alternative<int>(value)) return "an int";
    return std::holds_alternative<float>(value) ? "a float" : "a text";
}

std::string FreeCorruptName(const std::string& path, std::chrono::system_clock::time_point now) {
    const std::string base = path + ".corrupt-" + Timestamp(now);
    std::string name = base;
    // Two moves within one second share the same base; if the base and base-1 are both taken, the
    // loop ends at n = 2 with base-2.
    for (int n = 1; !NameIsFree(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

std::vector<std::string> SqlitePrefs::FilesOf(const std::string& path) {
    const std::string file = StoreLock::ResolvePath(path);
    std::vector<std::string> files{file};
    for (const char* suffix : kCompanionSuffixes) files.push_back(file + suffix);
    files.push_back(StoreLock::LockPathFor(file));
    return files;
}

std::chrono::system_clock::time_point SqlitePrefs::SystemNow() {
    return std::chrono::system_clock::now();
}

double SqlitePrefs::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SqlitePrefs::SqlitePrefs(std::string path, Log& log, WallClock clock, FlushClock flushClock)
    : path_(std::move(path)),
      filePath_(StoreLock::ResolvePath(path_)),
      log_(log),
      flushClock_(std::move(flushClock)) {
    assert(!path_.empty() && "SqlitePrefs needs a file path");
    Open(clock);
}

// Last attempt to save: changes that this write cannot store are lost with the object.
SqlitePrefs::~SqlitePrefs() {
    Flush();
}

void SqlitePrefs::Open(WallClock clock) {
    std::string problem;
    if (!CreateFolderFor(filePath_, problem)) {
        return KeepInMemory("cannot be created, its folder cannot be made (" + problem + ")");
    }
    if (ExistsAsOtherThanFile(filePath_)) return KeepInMemory("is not a regular file");
    lock_.emplace(filePath_);
    if (lock_->status() == StoreLock::Status::InUse) {
        return KeepInMemory("is open in another process");
    }
    if (lock_->status() == StoreLock::Status::Unavailable) {
        log_.Warning("Preference store " + path_ + " cannot be locked (" + lock_->problem() +
                     "): another process could open it at the same time");
    }
    companionNote_ = CompanionNote(MendCompanions(filePath_));
    const std::vector<std::string> companions = ExistingCompanions(filePath_);
    PrefsFile::OpenResult opened = PrefsFile::Open(filePath_, values_);
    if (opened.status == PrefsFile::OpenStatus::Unreadable) {
        std::string movedPath;
        if (!MoveAside(companions, clock(), movedPath, problem)) {
            return KeepInMemory("cannot be read (" + opened.reason + ") nor moved aside (" +
                                problem + ")");
        }
        log_.Error("Preference store " + path_ + " cannot be read (" + opened.reason +
                   "): moved it to " + movedPath + ", starting with empty preferences");
        lock_->LockFileAgain();
        opened = PrefsFile::Open(filePath_, values_);
    }
    if (opened.status != PrefsFile::OpenStatus::Ok) {
        return KeepInMemory("cannot be opened (" + opened.reason + FolderNote(filePath_) +
                            companionNote_ + ")");
    }
    if (!opened.warning.empty()) log_.Warning("Preference store " + path_ + " " + opened.warning);
    for (PrefsFile::BadRow& row : opened.badRows) {
        log_.Warning("Preference store " + path_ + " cannot read the row " + row.key + " (" +
                     row.what + "): kept it as it is, and read it as absent");
        held_.emplace(std::move(row.key), Held{std::move(row.what), {}, true});
    }
    file_ = std::move(opened.file);
    struct stat file {};
    if (stat(filePath_.c_str(), &file) == 0) identity_ = IdentityOf(file);
}

// The file at the path is still the one opened: a store removed (or replaced) while the game runs
// takes every later flush with it, into a file nobody will read again.
std::string SqlitePrefs::GoneProblem() const {
    if (!file_ || !identity_) return {};
    struct stat now {};
    if (stat(filePath_.c_str(), &now) != 0) return "was removed while the game ran";
    if (IdentityOf(now) != *identity_) return "was replaced by another file while the game ran";
    return {};
}

// companions are the suffixes of the files that were there before the failed open; any others
// were just made by SQLite while looking at the file, hold nothing of it, and are removed.
bool SqlitePrefs::MoveAside(const std::vector<std::string>& companions,
                            std::chrono::system_clock::time_point now, std::string& movedPath,
                            std::string& problem) const {
    movedPath = FreeCorruptName(filePath_, now);
    std::error_code error;
    fs::rename(filePath_, movedPath, error);
    for (const std::string& suffix : companions) {
        if (!error) fs::rename(filePath_ + suffix, movedPath + suffix, error);
    }
    for (const char* suffix : kCompanionSuffixes) {
        if (!error && Exists(filePath_ + suffix)) fs::remove(filePath_ + suffix, error);
    }
    if (error) problem = error.message();
    return !error;
}

void SqlitePrefs::KeepInMemory(std::string problem) {
    inMemoryProblem_ = std::move(problem);
    log_.Error("Preference store " + path_ + " " + inMemoryProblem_ +
               ": preferences are kept in memory only and will not be saved");
}

std::string SqlitePrefs::saveProblem() const {
    if (!file_) return inMemoryProblem_;
    if (std::string gone = GoneProblem(); !gone.empty())
        return gone + ": none of its progress is kept";
    std::string problem =
        flushProblem_.empty() ? std::string() : "could not save changes (" + flushProblem_ + ")";
    const std::string held = HeldProblem();
    if (!held.empty()) problem += (problem.empty() ? "" : "; ") + held;
    return problem;
}

// "kept stored values the game could not read: "Total_Coins" (the text "abc", not an int)", for
// the held keys a read or write has met.
std::string SqlitePrefs::HeldProblem() const {
    std::string keys;
    for (const auto& [key, held] : held_) {
        if (held.readAs.empty()) continue;
        keys += (keys.empty() ? "" : ", ") +
                ("\"" + key + "\" (" + held.stored + ", not " + held.readAs + ")");
    }
    return keys.empty() ? keys : "kept stored values the game could not read: " + keys;
}

// Not every read is worth a message: only the first that meets a held key (a key read every
// frame would fill the log, and those reads allocate nothing). `stored` is the value in memory
// that could not be read, for a key not held yet.
void SqlitePrefs::Hold(std::string_view key, const PrefValue* stored, const char* readAs) const {
    auto it = held_.find(key);
    if (it == held_.end()) {
        if (!stored) return;
        it = held_.emplace(std::string(key), Held{Describe(*stored), {}, false}).first;
    }
    if (!it->second.readAs.empty()) return;
    it->second.readAs = readAs;
    if (std::exchange(it->second.said, true)) return;
    log_.Warning("Preference store " + path_ + " holds " + it->second.stored + " under \"" +
                 it->first + "\", which does not read as " + readAs +
                 ": the game reads its default in its place, and the file keeps the stored value");
}

template <class T>
T SqlitePrefs::Read(std::string_view key, T defaultValue, const char* typeName) const {
    const PrefValue* value = values_.Find(key);
    if (value) {
        if (const T* same = std::get_if<T>(value)) return *same;
        if (std::optional<T> converted = ReadAs<T>(*value)) return *std::move(converted);
        if (file_) Hold(key, value, typeName);
    } else if (!held_.empty()) {
        Hold(key, nullptr, typeName);
    }
    return defaultValue;
}

int SqlitePrefs::GetInt(std::string_view key, int defaultValue) const {
    return Read(key, defaultValue, "an int");
}

float SqlitePrefs::GetFloat(std::string_view key, float defaultValue) const {
    return Read(key, defaultValue, "a float");
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    return Read(key, std::string(defaultValue), "a text");
}

bool SqlitePrefs::HasKey(std::string_view key) const {
    return values_.Has(key);
}

void SqlitePrefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void SqlitePrefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

// A held key takes the game's value in memory, and the file keeps its own.
void SqlitePrefs::Set(std::string_view key, PrefValue value) {
    if (!held_.empty() && held_.contains(key)) {
        Hold(key, nullptr, TypeName(value));
        values_.Set(key, std::move(value));
        return;
    }
    if (!values_.Set(key, std::move(value)) || !file_) return;
    if (!changed_.contains(key)) changed_.emplace(key);
}

void SqlitePrefs::Flush() {
    if (!file_) return;
    if (!goneSaid_) {
        if (const std::string gone = GoneProblem(); !gone.empty()) {
            goneSaid_ = true;
            log_.Error("Preference store " + path_ + " " + gone + ": none of its progress is kept");
        }
    }
    if (changed_.empty()) return;
    lastFlushSeconds_ = flushClock_();
    std::string problem;
    if (!file_->Write(changed_, values_, problem)) {
        // Logged once: Tick retries every second and the log would fill up.
        if (flushProblem_.empty()) {
            log_.Error("Preference store " + path_ + " could not save changes (" + problem +
                       companionNote_ + "): keeping them to try again");
        }
        flushProblem_ = (problem.empty() ? "unknown error" : problem) + companionNote_;
        return;
    }
    changed_.clear();
    if (!flushProblem_.empty()) log_.Info("Preference store " + path_ + " saved its changes again");
    flushProblem_.clear();
}

// The clock is read only when there is something to write, which keeps the frames that change
// nothing free of it.
void SqlitePrefs::Tick() {
    if (!changed_.empty() && flushClock_() - lastFlushSeconds_ >= 1.0) Flush();
}

}  // namespace engine
