/*
 * Queues replays in the order they were kept, in a folder or, when the folder name is empty, in a
 * vector. In the folder the file names alone carry the order, and counting, reading and dropping
 * list it afresh, so files from an earlier session count too. A sender reads Oldest and calls
 * DropOldest once done with it.
 */
#include "game/leaderboard/PendingRuns.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace game {

namespace fs = std::filesystem;

PendingRuns::PendingRuns(std::string folder) : folder_(std::move(folder)) {}

std::vector<std::string> PendingRuns::Files() const {
    std::vector<std::string> files;
    std::error_code error;
    // With the error code, a folder that is missing or cannot be opened gives an empty list
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        // A file still being written ends in ".part", so its extension keeps it off the list.
        if (name.starts_with("pending-") && entry.path().extension() == ".replay")
            files.push_back(entry.path().string());
    }
    // Names hold the time they were kept at, all of one width.
    std::sort(files.begin(), files.end());
    return files;
}

bool PendingRuns::Keep(const std::string& replay, std::string& why) {
    if (folder_.empty()) {
        memory_.push_back(replay);
        return true;
    }
    std::error_code error;
    fs::create_directories(folder_, error);
    const auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::string name = std::to_string(stamp);
    // Padding makes name order equal time order: a 16-digit stamp gets four zeros in front.
    name.insert(0, 20 - std::min<std::size_t>(20, name.size()), '0');
    const fs::path path = fs::path(folder_) / ("pending-" + name + ".replay");
    // Written aside, then put in place: a half-written run is never sent.
    const std::string part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << replay;
        if (!out) {
            why = "cannot write " + part;
            return false;
        }
    }
    fs::rename(part, path, error);
    if (error) {
        why = "cannot write " + path.string() + " (" + error.message() + ")";
        return false;
    }
    return true;
}

bool PendingRuns::empty() const {
    return count() == 0;
}

int PendingRuns::count() const {
    return static_cast<int>(folder_.empty() ? memory_.size() : Files().size());
}

std::string PendingRuns::Oldest() const {
    if (folder_.empty()) return memory_.empty() ? std::string() : memory_.front();
    const std::vector<std::string> files = Files();
    if (files.empty()) return {};
    std::ifstream in(files.front(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void PendingRuns::DropOldest() {
    if (folder_.empty()) {
        if (!memory_.empty()) memory_.erase(memory_.begin());
        return;
    }
    // The folder is listed again here, so the file removed is the one Oldest read only while later
    // runs get later stamps.
    const std::vector<std::string> files = Files();
    std::error_code error;
    if (!files.empty()) fs::remove(files.front(), error);
}

}  // namespace game
