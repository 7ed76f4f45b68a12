#pragma once

#include <string>
#include <vector>

namespace game {

// Completed runs waiting to be sent, oldest first: files "pending-N.replay" in a folder (beside the
// store, so that a run not sent yet is sent at the next start), or kept in memory alone when no
// folder is given.
class PendingRuns {
public:
    explicit PendingRuns(std::string folder = {});

    // False, with `why`, when the run could not be kept.
    bool Keep(const std::string& replay, std::string& why);
    bool empty() const;
    int count() const;
    // The oldest run's replay; empty when there is none.
    std::string Oldest() const;
    // Done with the oldest run (sent, or refused for good).
    void DropOldest();

private:
    std::vector<std::string> Files() const;

    std::string folder_;
    std::vector<std::string> memory_;  // without a folder
};

}  // namespace game
