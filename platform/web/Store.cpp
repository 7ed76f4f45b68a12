#include "web/Store.h"

#include <emscripten.h>

namespace web {

int SyncedPrefs::GetInt(std::string_view key, int defaultValue) const {
    return store_->GetInt(key, defaultValue);
}

float SyncedPrefs::GetFloat(std::string_view key, float defaultValue) const {
    return store_->GetFloat(key, defaultValue);
}

std::string SyncedPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    return store_->GetString(key, defaultValue);
}

bool SyncedPrefs::HasKey(std::string_view key) const {
    return store_->HasKey(key);
}

void SyncedPrefs::SetInt(std::string_view key, int value) {
    store_->SetInt(key, value);
    changed_ = true;
}

void SyncedPrefs::SetFloat(std::string_view key, float value) {
    store_->SetFloat(key, value);
    changed_ = true;
}

void SyncedPrefs::SetString(std::string_view key, std::string_view value) {
    store_->SetString(key, value);
    changed_ = true;
}

void SyncedPrefs::Flush() {
    lastFlush_ = now_;
    if (!changed_) return;
    store_->Flush();
    changed_ = false;
    written_();
}

void SyncedPrefs::Tick(double realSeconds) {
    now_ = realSeconds;
    if (changed_ && now_ - lastFlush_ >= 1.0) Flush();
}

EM_JS(void, busgame_save_store, (), { Module.busgame.saveStore(); });

void SaveStoreToBrowser() {
    busgame_save_store();
}

}  // namespace web
