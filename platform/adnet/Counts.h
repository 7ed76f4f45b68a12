#pragma once

#include <string>

#include "adnet/Types.h"

namespace adnet {

// What the game asked of one network for one ad kind, and what came of it.
struct KindCounts {
    int loads = 0;         // load calls by the game
    int autoLoads = 0;     // loads the network started by itself (first loads, reloads, retries)
    int filled = 0;        // loads that ended with an ad ready
    int failedLoads = 0;   // loads that ended without one
    int showRequests = 0;  // show calls by the game
    int shows = 0;         // ads that went on screen
    int showFailures = 0;  // show calls refused or failed
};

// Everything one network counts, for tests, scenario expectations and the run summary.
struct NetworkCounts {
    int initialisations = 0;  // initialise calls
    int events = 0;           // events that reached a handler of the game, duplicates included
    int pauseNotices = 0;     // application paused or resumed notices
    int validations = 0;      // integration checks
    KindCounts interstitial;
    KindCounts rewarded;

    const KindCounts& of(AdKind kind) const {
        return kind == AdKind::Interstitial ? interstitial : rewarded;
    }
    KindCounts& of(AdKind kind) { return kind == AdKind::Interstitial ? interstitial : rewarded; }
    int shows() const { return interstitial.shows + rewarded.shows; }
    int showRequests() const { return interstitial.showRequests + rewarded.showRequests; }
};

// One line, e.g. "admob: loads 2 (+0 by itself), filled 2, failed 0; shows asked 1, shown 1
// (interstitial 1, rewarded 0), refused or failed 0; events 5".
std::string SummaryLine(Network network, const NetworkCounts& counts);

}  // namespace adnet
