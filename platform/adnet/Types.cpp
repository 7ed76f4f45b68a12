/*
 * Maps networks and ad kinds to their lower-case names and back; parsing compares against the same
 * name functions, so both directions stay in step.
 */
#include "adnet/Types.h"

namespace adnet {

std::string_view NetworkName(Network network) {
    switch (network) {
        case Network::AdMob:
            return "admob";
        case Network::IronSource:
            return "ironsource";
        case Network::Facebook:
            return "facebook";
        case Network::Luma:
            return "luma";
    }
    return "?";
}

std::string_view KindName(AdKind kind) {
    return kind == AdKind::Interstitial ? "interstitial" : "rewarded";
}

// The match is exact, so "admob" parses and "AdMob" does not.
std::optional<Network> ParseNetwork(std::string_view name) {
    for (Network n : kAllNetworks)
        if (NetworkName(n) == name) return n;
    return std::nullopt;
}

std::string NetworkNames(std::string_view separator) {
    std::string names;
    for (Network n : kAllNetworks) {
        // Checking for empty keeps the separator between names and not before the first.
        if (!names.empty()) names += separator;
        names += NetworkName(n);
    }
    return names;
}

std::optional<AdKind> ParseKind(std::string_view name) {
    for (AdKind k : kAllKinds)
        if (KindName(k) == name) return k;
    return std::nullopt;
}

}  // namespace adnet
