/*
 * Sends replays to the leaderboard service from one background thread, with the files in a folder
 * as its queue, so unsent runs outlive the process. Submit writes a file and wakes Loop, which
 * goes through the waiting files and posts each with the player's token, asking the service for a
 * token when none is kept. The mutex guards stop_, work_ and active_ and is released while a
 * request runs, so neither Submit nor the destructor waits for the network to answer. Messages
 * come from the background thread and, when a file cannot be written, from Submit's caller.
 */
#include "server/Submitter.h"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "replay/Recorder.h"

namespace server {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kTokenFile = "token";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> PendingFiles(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception. A half-written file ends in ".part", so the extension test leaves it out.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with("pending-") &&
            entry.path().extension() == ".replay")
            files.push_back(entry.path());
    // Names sort as text, which puts the oldest first as long as the stamps have equally many
    // digits; "pending-10" would come before "pending-9".
    std::sort(files.begin(), files.end());
    return files;
}

std::string ErrorOf(const httplib::Result& res) {
    if (!res) return httplib::to_string(res.error());
    // Parsing without exceptions turns a body that is not JSON into a value that is no object, so
    // such an answer is reported by its status, as "status 503".
    const json body = json::parse(res->body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return body["error"].get<std::string>();
    return "status " + std::to_string(res->status);
}

}  // namespace

Submitter::Submitter(std::string serviceUrl, std::string folder,
                     std::function<void(const std::string&)> say, double retrySeconds)
    : url_(std::move(serviceUrl)),
      folder_(std::move(folder)),
      say_(std::move(say)),
      retrySeconds_(retrySeconds) {
    std::error_code error;
    fs::create_directories(folder_, error);
    // Started last, since Loop uses the other members at once. work_ begins true, so files left by
    // an earlier session are sent without waiting for retrySeconds_.
    thread_ = std::thread([this] { Loop(); });
}

Submitter::~Submitter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Breaks off the request under way so that the join below does not wait for its timeouts.
        // stop_ is set under the same lock, so a Post that comes later sees it and sends nothing.
        if (active_) active_->stop();
    }
    wake_.notify_all();
    thread_.join();
}

void Submitter::Submit(const std::string& replayText) {
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    const fs::path path = fs::path(folder_) / ("pending-" + std::to_string(stamp) + ".replay");
    {
        std::lock_guard lock(mutex_);
        std::ofstream out(path.string() + ".part", std::ios::binary);
        out << replayText;
        // Closing flushes the text, so the test of `out` below also catches a write that fails
        // only now.
        out.close();
        std::error_code error;
        // The final name appears by a rename, so the sending thread does not pick up a file still
        // being written.
        fs::rename(path.string() + ".part", path, error);
        if (!out || error) {
            // Called with the mutex held: a `say_` that called Submit or Pending would deadlock.
            say_("leaderboard: cannot keep the run to send in " + folder_);
            return;
        }
        work_ = true;
    }
    wake_.notify_all();
}

int Submitter::Pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(PendingFiles(folder_).size());
}

void Submitter::Loop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const auto retry = std::chrono::duration<double>(retrySeconds_);
        // Returns at once when work_ is already set, so a Submit made during sending is not
        // missed. Running into the timeout also leads to a pass, which is how failed files are
        // retried.
        wake_.wait_for(lock, retry, [this] { return stop_ || work_; });
        if (stop_) break;
        // Cleared before the folder is read: a run added during the pass sets it again and gets a
        // pass of its own.
        work_ = false;
        lock.unlock();
        SendPending();
        lock.lock();
    }
}

// False when sending stopped early, to be tried again later.
bool Submitter::SendPending() {
    for (const fs::path& path : PendingFiles(folder_)) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return false;
        }
        // The first failure ends the pass. If the second of three files fails, the third is not
        // tried, and the next pass begins with the second.
        if (!Send(path.string())) return false;
    }
    return true;
}

// True when the file is done with (sent, or refused for good).
bool Submitter::Send(const std::string& path) {
    const std::string token = Token();
    if (token.empty()) return false;
    const httplib::Result res = Post("/v1/runs", token, ReadText(path), "application/octet-stream");
    std::error_code error;
    if (res && res->status == 202) {
        fs::remove(path, error);
        say_("leaderboard: run sent; it is ranked once the service has played it");
        return true;
    }
    if (res && res->status == 401) {
        // The service no longer knows the player (a new database): a new one next time.
        fs::remove(fs::path(folder_) / kTokenFile, error);
        say_("leaderboard: the service did not know this player; trying as a new one");
        return false;
    }
    // The same bytes would be refused again, so the file is dropped; kept, it would hold up those
    // sorted after it.
    if (res && (res->status == 400 || res->status == 413)) {
        fs::remove(path, error);
        say_("leaderboard: the service refused the run: " + ErrorOf(res));
        return true;
    }
    // No connection or any other status, such as 429 or 503, leaves the file in place for a later
    // pass.
    say_("leaderboard: cannot send the run now (" + ErrorOf(res) + "); trying again later");
    return false;
}

std::string Submitter::Token() {
    const fs::path file = fs::path(folder_) / kTokenFile;
    if (fs::exists(file)) return ReadText(file);
    const httplib::Result res = Post("/v1/players", "", "", "application/json");
    if (!res || res->status != 201) {
        say_("leaderboard: cannot reach the service (" + ErrorOf(res) + "); trying again later");
        return {};
    }
    const json body = json::parse(res->body, nullptr, false);
    if (!body.is_object() || !body.contains("token") || !body["token"].is_string()) return {};
    const std::string token = body["token"].get<std::string>();
    // Readable by its owner only from the start.
    const std::string part = file.string() + ".part";
    // O_TRUNC clears what an interrupted attempt left in the ".part" file.
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written =
        fd >= 0 && write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
    if (fd >= 0) close(fd);
    std::error_code error;
    // Renamed only once wholly written, because Token takes whatever the final file holds without
    // checking it.
    if (written) fs::rename(part, file, error);
    if (!written || error) say_("leaderboard: cannot keep the player's token in " + folder_);
    return token;
}

httplib::Result Submitter::Post(const std::string& path, const std::string& token,
                                const std::string& body, const std::string& type) {
    httplib::Client client(url_);
    client.set_connection_timeout(5);
    client.set_read_timeout(20);
    client.set_write_timeout(20);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    {
        std::lock_guard lock(mutex_);
        // Looks like a failed connection to the callers, so the pending file stays.
        if (stop_) return httplib::Result(nullptr, httplib::Error::Canceled);
        active_ = &client;
    }
    httplib::Result res = client.Post(path, headers, body, type);
    std::lock_guard lock(mutex_);
    // Cleared under the lock before `client` goes out of scope, so the destructor cannot call
    // stop() on a client that is gone.
    active_ = nullptr;
    return res;
}

void SubmitCompletedAttempts(replay::Recorder* recorder, const std::string& serviceUrl,
                             const std::string& storePath) {
    if (!recorder || storePath.empty()) {
        std::fprintf(stderr, "busgame: --leaderboard keeps its runs beside a store on disk\n");
        return;
    }
    const std::string folder = (fs::path(storePath).parent_path() / "leaderboard").string();
    // Shared because std::function needs a copyable callable and a Submitter cannot be copied. The
    // callback keeps it alive; destroying its last copy stops and joins the thread.
    auto submitter = std::make_shared<Submitter>(serviceUrl, folder, [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    });
    // An earlier callback is kept and runs first, so this adds to it instead of replacing it.
    auto before = std::move(recorder->onAttemptEnd);
    recorder->onAttemptEnd = [before = std::move(before), submitter](const replay::Replay& r) {
        if (before) before(r);
        if (r.header.ending.outcome == "complete") submitter->Submit(replay::Format(r));
    };
}

}  // namespace server
