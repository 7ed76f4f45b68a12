/*
 * Sums a network's interstitial and rewarded counters into one line of text, splitting only the
 * shows by kind.
 */
#include "adnet/Counts.h"

namespace adnet {

std::string SummaryLine(Network network, const NetworkCounts& c) {
    const auto n = [](int value) { return std::to_string(value); };
    const KindCounts& i = c.interstitial;
    const KindCounts& r = c.rewarded;
    // Automatic loads are kept apart from the first number, so 1 load with 2 by itself can show 3
    // filled.
    return std::string(NetworkName(network)) + ": loads " + n(i.loads + r.loads) + " (+" +
           n(i.autoLoads + r.autoLoads) + " by itself), filled " + n(i.filled + r.filled) +
           ", failed " + n(i.failedLoads + r.failedLoads) + "; shows asked " + n(c.showRequests()) +
           ", shown " + n(c.shows()) + " (interstitial " + n(i.shows) + ", rewarded " + n(r.shows) +
           "), refused or failed " + n(i.showFailures + r.showFailures) + "; events " + n(c.events);
}

}  // namespace adnet
