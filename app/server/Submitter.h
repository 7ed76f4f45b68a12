#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Client;
class Result;
}  // namespace httplib

namespace replay {
class Recorder;
}

// The game's side of the leaderboard: completed level attempts' replays sent to the service in
// the background, so the game never waits on the network.
namespace server {

// Each replay handed to Submit waits as a file in `folder` ("pending-N.replay") until the service
// took it, so one that fails (service away, too many runs) is tried again every `retrySeconds`
// and at the next start. The player is made on first use; its token is kept in `folder/token`,
// readable by its owner only. `say` gets one quiet line per outcome ("leaderboard: ...").
class Submitter {
public:
    Submitter(std::string serviceUrl, std::string folder,
              std::function<void(const std::string&)> say, double retrySeconds = 60);
    ~Submitter();
    Submitter(const Submitter&) = delete;
    Submitter& operator=(const Submitter&) = delete;

    void Submit(const std::string& replayText);
    // Replays still waiting to be sent.
    int Pending() const;

private:
    void Loop();
    bool SendPending();
    bool Send(const std::string& path);
    std::string Token();
    // One request, which the destructor breaks off: closing the game never waits on it.
    httplib::Result Post(const std::string& path, const std::string& token, const std::string& body,
                         const std::string& type);

    std::string url_;
    std::string folder_;
    std::function<void(const std::string&)> say_;
    double retrySeconds_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool work_ = true;
    httplib::Client* active_ = nullptr;  // the request under way
    std::thread thread_;
};

// `play --leaderboard URL`: every attempt the session's recorder ends on the level-complete page is
// sent to the service at `serviceUrl`, with its pending files and token in a "leaderboard" folder
// beside the store at `storePath`. Nothing, after saying why on stderr, without a store on disk
// (and so no recorder).
void SubmitCompletedAttempts(replay::Recorder* recorder, const std::string& serviceUrl,
                             const std::string& storePath);

}  // namespace server
