/*
 * Takes runs from the store one at a time and settles each as verified or refused. RunWorker makes
 * a claim string, and Finish passes that same string to every store call about the run, so the
 * store can tell whether this worker still holds it. An exception from Verify skips the settling
 * calls and ends up in RunWorker's log.
 */
#include "server/Worker.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "server/Verifier.h"

namespace server {

namespace {

std::string DefaultName() {
    char host[256] = {};
    // One byte less than the zeroed buffer, so the name stays terminated even when cut short.
    gethostname(host, sizeof host - 1);
    return std::string(host) + ":" + std::to_string(getpid());
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Plays one claimed run and records what came of it.
void Finish(Store& store, const Settings& settings, const ClaimedRun& run, const std::string& claim,
            const std::string& name) {
    // Bounds the retries that exceptions from Verify cause: with maxAttempts 3, a run whose
    // attempts stand at 4 is refused without being played.
    if (run.attempts > settings.maxAttempts) {
        const std::string reason =
            "it could not be verified in " + std::to_string(settings.maxAttempts) + " tries";
        store.FinishRefused(run.id, claim, reason);
        std::printf("worker %s: run %ld refused: %s\n", name.c_str(), run.id, reason.c_str());
        return;
    }
    const Verdict verdict = Verify(run.replay, settings, [&] {
        return store.RenewLease(run.id, claim, settings.leaseSeconds);
    });
    if (!verdict.verified) {
        if (store.FinishRefused(run.id, claim, verdict.reason))
            std::printf("worker %s: run %ld refused: %s\n", name.c_str(), run.id,
                        verdict.reason.c_str());
        else
            std::printf("worker %s: run %ld was claimed again elsewhere\n", name.c_str(), run.id);
        return;
    }
    // No record means the claim was lost. A record can still carry a status other than "verified",
    // and is then reported with its own reason.
    const std::optional<RunRecord> record = store.FinishVerified(run.id, claim);
    if (!record)
        std::printf("worker %s: run %ld was claimed again elsewhere\n", name.c_str(), run.id);
    else if (record->status == "verified")
        std::printf("worker %s: run %ld verified: level %d in %.2f s, rank %ld\n", name.c_str(),
                    run.id, record->level, record->seconds, record->rank);
    else
        std::printf("worker %s: run %ld refused: %s\n", name.c_str(), run.id,
                    record->reason.c_str());
}

}  // namespace

int RunWorker(Store& store, const Settings& settings, const std::atomic<bool>& stop) {
    const std::string name = settings.workerName.empty() ? DefaultName() : settings.workerName;
    std::printf("worker %s: waiting for runs (%s)\n", name.c_str(), store.Kind().c_str());
    std::fflush(stdout);
    long claims = 0, finished = 0;
    // `stop` is looked at only between runs and pauses, so a run being played is settled first.
    while (!stop) {
        try {
            // The counter gives each claim its own string, so a later claim by this same worker
            // differs from an earlier one.
            const std::string claim = name + ":" + std::to_string(++claims);
            const std::optional<ClaimedRun> run = store.ClaimRun(claim, settings.leaseSeconds);
            if (!run) {
                Sleep(settings.pollSeconds);
                continue;
            }
            Finish(store, settings, *run, claim, name);
            std::fflush(stdout);
            // Refused runs count as well; empty polls and runs that ended in an exception do not.
            if (settings.stopAfter > 0 && ++finished >= settings.stopAfter) break;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "worker %s: %s\n", name.c_str(), e.what());
            Sleep(1.0);
        }
    }
    return 0;
}

}  // namespace server
