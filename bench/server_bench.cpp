// The leaderboard service under load on loopback: N players each submit a replay the game
// recorded, from C clients at once; W workers verify them; then C clients read leaderboards.
// Reports submissions accepted per second, replays verified per second per worker and
// leaderboard reads per second.
//
// With --kill-worker it is the load test: a first worker is killed (SIGKILL) while it holds a
// claim, and the run must still be verified, by another worker once the lease ran out; every
// submission must end verified. Exits 1 when anything is lost or the time bound passes.
#include <httplib.h>
#include <signal.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/ServiceProcess.h"
#include "server/Store.h"

namespace {

namespace sp = service_process;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Lease and timeout are in seconds. The three strings without a default are required on the
// command line.
struct Options {
    std::string busgame, script, database, scratch = "server-bench";
    int submissions = 200, clients = 8, workers = 4, reads = 2000;
    double lease = 3, timeout = 240;
    bool killWorker = false;
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `job(client, i)` for i in [0, count) on `threads` threads, each with a client of its own
// that keeps its connection; the seconds it took.
template <typename Job>
double Spread(int port, int count, int threads, Job job) {
    // The shared counter hands out each index once, whichever thread asks. Every thread takes one
    // index too many before it stops: 200 jobs on 8 threads leave the counter at 208. Jobs run
    // concurrently, so a job may write only to a slot of its own or to an atomic.
    std::atomic<int> next = 0;
    const auto start = Clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int i; (i = next++) < count;) job(client, i);
        });
    for (std::thread& t : pool) t.join();
    return Since(start);
}

class Bench {
public:
    explicit Bench(const Options& o) : o_(o) {}
    // Also runs after a failed Run, so no early return leaves a process behind. Workers are
    // stopped before the server.
    ~Bench() {
        for (pid_t pid : workers_) sp::Stop(pid, SIGTERM);
        if (server_) sp::Stop(server_, SIGTERM);
    }

    int Run() {
        std::filesystem::create_directories(o_.scratch);
        // Recorded once; every player then submits these same bytes.
        const std::string replay =
            sp::ReadFile(sp::RecordReplay(o_.busgame, o_.script, o_.scratch + "/recorded"));
        if (replay.empty()) return Fail("the script recorded no replay");
        if (!StartServer()) return Fail("the server did not start; see its log");
        store_ = server::OpenStore(o_.database);
        const std::vector<std::string> tokens = NewPlayers();
        if (static_cast<int>(tokens.size()) != o_.submissions) return Fail("players not made");

        // 0 marks a submission that was not accepted. Each job fills only the slot of its own
        // index, so the threads need no lock, and any 0 left afterwards fails the run.
        runs_.assign(tokens.size(), 0);
        const double sent = Spread(port_, o_.submissions, o_.clients, [&](auto& c, int i) {
            const std::size_t at = static_cast<std::size_t>(i);
            auto res = c.Post("/v1/runs", {{"Authorization", "Bearer " + tokens[at]}}, replay,
                              "application/octet-stream");
            if (res && res->status == 202) runs_[at] = json::parse(res->body)["id"];
        });
        if (std::count(runs_.begin(), runs_.end(), 0) > 0)
            return Fail("not every submission was accepted");

        // Stays 0 when no worker was killed; the takeover check and the closing report both test
        // it.
        long killedRun = 0;
        // This must come before the other workers start: while "doomed" is the only worker, no
        // other can take the runs it should be caught with.
        if (o_.killWorker && !(killedRun = KillAWorkerMidVerification()))
            return Fail("no worker could be caught holding a claim");
        // The clock starts before the workers are spawned, so their start-up counts in the
        // verification rate, as does any wait for the killed worker's lease.
        const auto verifyStart = Clock::now();
        for (int w = 1; w <= o_.workers; ++w) StartWorker("bench-" + std::to_string(w));
        if (!WaitUntilDecided()) return Fail("runs were still waiting when the time bound passed");
        const double verifying = Since(verifyStart);
        // A refused run is no longer waiting, so WaitUntilDecided accepts it; only this count
        // turns it into a failure.
        if (const long refused = store_->CountRuns("refused"); refused > 0)
            return Fail(std::to_string(refused) + " runs were refused");
        if (killedRun && !CheckTakenOver(killedRun)) return 1;

        // Atomic because all client threads add to it. The "around" value cycles from 1 to the
        // number of submissions: with 200, i = 199 asks for 200 and i = 200 asks for 1 again.
        std::atomic<int> read = 0;
        const double reading = Spread(port_, o_.reads, o_.clients, [&](auto& c, int i) {
            auto res = c.Get("/v1/levels/1/leaderboard?limit=10&around=" +
                             std::to_string(1 + i % o_.submissions));
            if (res && res->status == 200) ++read;
        });
        if (read != o_.reads) return Fail("leaderboard reads failed");

        // The verification rate is divided by the number of workers: 200 replays in 25 s with 4
        // workers print as 2.00/s per worker.
        std::printf(
            "bench_server: %s: %d submissions accepted at %.1f/s from %d clients; %d replays "
            "verified at %.2f/s per worker (%d workers%s); %d leaderboard reads at %.1f/s\n",
            store_->Kind().c_str(), o_.submissions, o_.submissions / sent, o_.clients,
            o_.submissions, o_.submissions / verifying / o_.workers, o_.workers,
            killedRun ? ", after one was killed, with its lease to wait out" : "", o_.reads,
            o_.reads / reading);
        return 0;
    }

private:
    // Returns the exit code 1, so that Run can report and leave in one statement.
    int Fail(const std::string& why) {
        std::fprintf(stderr, "bench_server: %s (logs in %s)\n", why.c_str(), o_.scratch.c_str());
        return 1;
    }

    bool StartServer() {
        const std::string log = o_.scratch + "/server.log";
        // Port 0 lets the system pick a free port, which WaitForPort then finds out. The request
        // and player limits are set far above the load so that they don't throttle the
        // measurement.
        server_ =
            sp::Spawn({o_.busgame, "server", "--database", o_.database, "--port", "0", "--threads",
                       std::to_string(std::max(4, o_.clients)), "--submissions-per-minute", "600",
                       "--requests-per-minute", "10000000", "--players-per-minute", "10000000"},
                      log);
        port_ = sp::WaitForPort(server_, log, 30);
        return port_ != 0;
    }

    // Failed requests are printed and leave an empty token.
    std::vector<std::string> NewPlayers() {
        std::vector<std::string> tokens(static_cast<std::size_t>(o_.submissions));
        Spread(port_, o_.submissions, o_.clients, [&](auto& c, int i) {
            auto res = c.Post("/v1/players", "", "application/json");
            if (res && res->status == 201)
                tokens[static_cast<std::size_t>(i)] = json::parse(res->body)["token"];
            else if (res)
                std::fprintf(stderr, "bench_server: new player: %d %s\n", res->status,
                             res->body.c_str());
            else
                std::fprintf(stderr, "bench_server: new player: %s\n",
                             httplib::to_string(res.error()).c_str());
        });
        // Dropping the empty tokens makes the list shorter than the number of submissions, which
        // is how Run notices a failure.
        std::erase(tokens, "");
        return tokens;
    }

    // The name matters beyond the log file: the claim checks look for the prefixes "doomed:" and
    // "bench-", so renaming a worker means changing them too. The pid is kept for the destructor
    // to stop.
    pid_t StartWorker(const std::string& name) {
        const pid_t pid =
            sp::Spawn({o_.busgame, "server", "--worker", "--database", o_.database, "--worker-name",
                       name, "--lease", std::to_string(o_.lease), "--poll", "0.05"},
                      o_.scratch + "/" + name + ".log");
        workers_.push_back(pid);
        return pid;
    }

    // A worker that is killed while it holds a claim; the run it held.
    long KillAWorkerMidVerification() {
        const pid_t doomed = StartWorker("doomed");
        const auto start = Clock::now();
        // Polls without sleeping, since a claim may be held only briefly and a pause could miss
        // it. After 30 s it gives up and returns 0, leaving the worker to the destructor.
        while (Since(start) < 30) {
            for (long id : runs_) {
                const auto run = store_->FindRun(id);
                if (run && run->status == "claimed" && run->claim.starts_with("doomed:")) {
                    // SIGKILL cannot be caught, so the worker has no chance to give its claim
                    // back; the run has to be recovered through the lease.
                    sp::Stop(doomed, SIGKILL);
                    // Already stopped, so the destructor must not signal this pid again: the
                    // system may have given it to another process.
                    std::erase(workers_, doomed);
                    std::printf("bench_server: killed worker \"doomed\" while it held run %ld\n",
                                id);
                    return id;
                }
            }
        }
        return 0;
    }

    // A run is decided once it is neither queued nor claimed. One still marked as claimed by a
    // dead worker counts as waiting, so the timeout must leave room for the lease to run out and
    // the replay to be verified again.
    bool WaitUntilDecided() {
        const auto start = Clock::now();
        while (Since(start) < o_.timeout) {
            if (store_->CountRuns("queued") + store_->CountRuns("claimed") == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    bool CheckTakenOver(long id) {
        const auto run = store_->FindRun(id);
        // Two attempts are the least a takeover can show: one claim by "doomed" and one by a
        // "bench-" worker. The prefix proves that the final claim belongs to one of the later
        // workers.
        if (run && run->status == "verified" && run->attempts >= 2 &&
            run->claim.starts_with("bench-")) {
            std::printf("bench_server: run %ld was verified by %s after %d claims\n", id,
                        run->claim.c_str(), run->attempts);
            return true;
        }
        // Prints the reason here, so Run only has to return 1.
        Fail("the killed worker's run " + std::to_string(id) + " was not verified by another");
        return false;
    }

    // A reference, so the options must outlive the Bench; in main they do.
    const Options& o_;
    pid_t server_ = 0;
    int port_ = 0;
    std::vector<pid_t> workers_;
    std::vector<long> runs_;  // the submitted runs' ids
    std::unique_ptr<server::Store> store_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"The leaderboard service under load on loopback"};
    app.add_option("--busgame", o.busgame, "The busgame program")->required();
    app.add_option("--script", o.script, "A script whose run completes a level")->required();
    app.add_option("--database", o.database,
                   "A SQLite file (made anew) or postgresql://... of an empty database")
        ->required();
    app.add_option("--scratch", o.scratch, "Folder for the logs and the recorded replay");
    app.add_option("--submissions", o.submissions, "Players, each submitting one run")
        ->check(CLI::Range(1, 100000));
    app.add_option("--clients", o.clients, "Clients sending at once")->check(CLI::Range(1, 256));
    app.add_option("--workers", o.workers, "Workers verifying")->check(CLI::Range(1, 64));
    app.add_option("--reads", o.reads, "Leaderboard reads")->check(CLI::Range(1, 10000000));
    app.add_option("--lease", o.lease, "Workers' lease, s");
    app.add_option("--timeout", o.timeout, "Longest wait for the verifications, s");
    app.add_flag("--kill-worker", o.killWorker,
                 "Kill a worker holding a claim first; its run must be verified by another");
    // On a bad option or a request for help this macro returns from main, so the database files
    // below are removed only after a valid command line.
    CLI11_PARSE(app, argc, argv);
    // The store is opened only after the server made the tables; a SQLite file starts fresh.
    if (!o.database.starts_with("postgres"))
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(o.database + suffix);
    // The temporary Bench is destroyed at the end of this statement, so the server and workers are
    // stopped before main returns the exit code.
    return Bench(o).Run();
}
