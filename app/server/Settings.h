#pragma once

#include <cstddef>
#include <string>

namespace server {

// How the service and its workers run; each is a command-line option of `busgame server`.
struct Settings {
    std::string database = "leaderboard.db";  // a SQLite file, or postgresql://...
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port, printed when listening
    int threads = 8;
    std::string corsOrigin;  // the page's origin allowed to call the service; none when empty
    std::size_t maxReplayBytes = 4 * 1024 * 1024;
    double submissionsPerMinute = 30;  // per player
    double requestsPerMinute = 600;    // per address
    double playersPerMinute = 10;      // new players per address

    // Workers.
    bool worker = false;
    std::string workerName;  // default: host name and process id
    double leaseSeconds = 30;
    double verifySeconds = 120;  // a replay still playing then is refused
    double pollSeconds = 0.2;
    int maxAttempts = 3;        // claims of one run before it is refused as unverifiable
    long stopAfter = 0;         // runs finished before the worker stops; 0: never
    std::string verifier;       // the program that plays a replay; empty: this one
    std::string coursesFolder;  // the data replays are played on; empty: the shipped data
    std::string busesFile;
};

}  // namespace server
