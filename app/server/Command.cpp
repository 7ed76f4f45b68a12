/*
 * Runs the leaderboard program in one of two modes and declares the command-line options that
 * steer it. The options write straight into the caller's Settings, and Run reads them after
 * parsing: it opens the store first, then hands it to the HTTP server or to the verifying worker.
 * Both modes block until they end, and both turn SIGINT and SIGTERM into an ordinary call or flag,
 * so they return through their destructors instead of being killed halfway.
 */
#include "server/Command.h"

#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "replay/Attempt.h"
#include "server/Api.h"
#include "server/Store.h"
#include "server/Worker.h"

namespace server {

namespace {

constexpr int kBadInput = 2;

// SIGINT and SIGTERM, held back from every thread, are taken by one thread that calls `onStop`.
class StopSignals {
public:
    // Blocks the signals before starting the waiter, because sigwait needs them blocked and a new
    // thread inherits its creator's mask. Construct it before starting other threads, or one of
    // those could still be ended by SIGTERM.
    explicit StopSignals(std::function<void()> onStop) {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
        waiter_ = std::thread([this, onStop = std::move(onStop)] {
            int signal = 0;
            sigwait(&signals_, &signal);
            // The destructor wakes this thread with a signal too; done_ tells that wake-up from a
            // real request to stop.
            if (!done_) onStop();
        });
    }
    ~StopSignals() {
        // Set before the signal is sent, so a waiter woken by it skips onStop.
        done_ = true;
        pthread_kill(waiter_.native_handle(), SIGTERM);
        waiter_.join();
    }

private:
    sigset_t signals_{};
    std::atomic<bool> done_ = false;
    std::thread waiter_;
};

int Serve(Store& store, const Settings& settings) {
    const std::string dataHash = replay::DataHash(settings.coursesFolder, settings.busesFile);
    httplib::Server http;
    const int threads = std::max(1, settings.threads);
    // The server takes ownership of the pool returned here.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    http.set_tcp_nodelay(true);
    Api api(store, settings, dataHash);
    api.Mount(http);

    // Port 0 lets the system choose, and port then holds the number it chose; a failed bind of
    // either kind ends up at or below 0.
    int port = settings.port;
    if (port == 0)
        port = http.bind_to_any_port(settings.host);
    else if (!http.bind_to_port(settings.host, port))
        port = -1;
    if (port <= 0) {
        std::fprintf(stderr, "busgame: server: cannot listen on %s:%d\n", settings.host.c_str(),
                     settings.port);
        return kBadInput;
    }
    // Declared after http, so it is destroyed first and its thread is joined while the server that
    // onStop refers to still exists.
    StopSignals signals([&http] { http.stop(); });
    std::printf("server: listening on http://%s:%d (%s, data hash %s)\n", settings.host.c_str(),
                port, store.Kind().c_str(), dataHash.c_str());
    // The next call blocks until the server stops, so without the flush a program reading this
    // output through a pipe might not learn the port.
    std::fflush(stdout);
    http.listen_after_bind();
    std::printf("server: stopped\n");
    return 0;
}

int Work(Store& store, const Settings& settings) {
    // Outlives signals, whose thread writes to it through a reference.
    std::atomic<bool> stop = false;
    StopSignals signals([&stop] { stop = true; });
    return RunWorker(store, settings, stop);
}

}  // namespace

int Run(const Settings& settings) {
    std::unique_ptr<Store> store;
    try {
        store = OpenStore(settings.database);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "busgame: server: %s\n", e.what());
        return kBadInput;
    }
    // The store stays owned here and is closed after either mode has returned.
    return settings.worker ? Work(*store, settings) : Serve(*store, settings);
}

// The options keep references to the fields of s, so s must outlive the parsing; an option not
// given leaves its field as it was.
CLI::App* AddCommand(CLI::App& app, Settings& s) {
    CLI::App* c = app.add_subcommand(
        "server", "The leaderboard service, or with --worker one that verifies its runs");
    c->add_option("--database", s.database,
                  "A SQLite file (default leaderboard.db) or postgresql://USER@HOST/NAME");
    c->add_flag("--worker", s.worker, "Verify queued runs instead of serving HTTP");
    c->add_option("--host", s.host, "Address to listen on (default 127.0.0.1)");
    c->add_option("--port", s.port, "Port to listen on, 0 for any free one (default 8080)")
        ->check(CLI::Range(0, 65535));
    c->add_option("--threads", s.threads, "Threads answering requests")->check(CLI::Range(1, 256));
    c->add_option("--cors-origin", s.corsOrigin,
                  "The page's origin allowed to call the service, e.g. http://127.0.0.1:8000");
    // Accepts 1 KiB up to 64 MiB, that is 1024 to 67108864 bytes.
    c->add_option("--max-replay-bytes", s.maxReplayBytes, "Largest replay file taken")
        ->check(CLI::Range(std::size_t{1024}, std::size_t{64} * 1024 * 1024));
    c->add_option("--submissions-per-minute", s.submissionsPerMinute, "Runs per player")
        ->check(CLI::PositiveNumber);
    c->add_option("--requests-per-minute", s.requestsPerMinute, "Requests per address")
        ->check(CLI::PositiveNumber);
    c->add_option("--players-per-minute", s.playersPerMinute, "New players per address")
        ->check(CLI::PositiveNumber);
    c->add_option("--worker-name", s.workerName, "This worker's name in its claims");
    c->add_option("--lease", s.leaseSeconds, "Seconds a claim holds without word from its worker")
        ->check(CLI::Range(1.0, 3600.0));
    c->add_option("--verify-seconds", s.verifySeconds, "Longest a replay may play")
        ->check(CLI::Range(1.0, 3600.0));
    c->add_option("--poll", s.pollSeconds, "Seconds between looks for queued runs")
        ->check(CLI::Range(0.01, 60.0));
    c->add_option("--stop-after", s.stopAfter, "Stop after this many runs (0: never)")
        ->check(CLI::NonNegativeNumber);
    c->add_option("--verifier", s.verifier,
                  "The busgame program that plays the replays (default: this one)");
    c->add_option("--courses", s.coursesFolder, "Folder of the course files replays play on");
    c->add_option("--buses", s.busesFile, "Bus data file replays play on");
    return c;
}

}  // namespace server
