/*
 * Passes reads and writes straight to the wrapped store and marks each write in changed_. Flush
 * and Tick use that mark to skip needless work, and written_ runs only after the store itself has
 * flushed.
 */
#include "web/SyncedPrefs.h"

#include <utility>

namespace web {

// lastFlush_ calls clock_, so clock_ must stay declared before it.
SyncedPrefs::SyncedPrefs(engine::Prefs& store, std::function<void()> written, Clock clock)
    : store_(store), written_(std::move(written)), clock_(std::move(clock)), lastFlush_(clock_()) {}

int SyncedPrefs::GetInt(std::string_view key, int defaultValue) const {
    return store_.GetInt(key, defaultValue);
}

float SyncedPrefs::GetFloat(std::string_view key, float defaultValue) const {
    return store_.GetFloat(key, defaultValue);
}

std::string SyncedPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    return store_.GetString(key, defaultValue);
}

bool SyncedPrefs::HasKey(std::string_view key) const {
    return store_.HasKey(key);
}

void SyncedPrefs::SetInt(std::string_view key, int value) {
    store_.SetInt(key, value);
    changed_ = true;
}

void SyncedPrefs::SetFloat(std::string_view key, float value) {
    store_.SetFloat(key, value);
    changed_ = true;
}

void SyncedPrefs::SetString(std::string_view key, std::string_view value) {
    store_.SetString(key, value);
    changed_ = true;
}

void SyncedPrefs::Flush() {
    // Moved even when nothing changed: after a Flush at 8 s, a value set at 9 s waits for a Tick
    // at 18 s or another Flush.
    lastFlush_ = clock_();
    if (!changed_) return;
    store_.Flush();
    // Cleared before written_ runs, so a value set inside it still counts as unflushed.
    changed_ = false;
    written_();
}

// The clock is read only when there is something to write.
void SyncedPrefs::Tick() {
    if (changed_ && clock_() - lastFlush_ >= kTickSeconds) Flush();
}

}  // namespace web
