#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace adnet {

// The four simulated networks. Their lower-case names are the ones scenario scripts use.
enum class Network { AdMob, IronSource, Facebook, Luma };
inline constexpr int kNetworkCount = 4;
inline constexpr std::array<Network, kNetworkCount> kAllNetworks{
    Network::AdMob, Network::IronSource, Network::Facebook, Network::Luma};

// Full-screen ad kinds; every network serves both.
enum class AdKind { Interstitial, Rewarded };
inline constexpr std::array<AdKind, 2> kAllKinds{AdKind::Interstitial, AdKind::Rewarded};

std::string_view NetworkName(Network network);  // "admob", "ironsource", "facebook", "luma"
std::string_view KindName(AdKind kind);         // "interstitial", "rewarded"
// The network of a lower-case name; none for any other text.
std::optional<Network> ParseNetwork(std::string_view name);
// Every network's name, in the order of kAllNetworks, joined by `separator`.
std::string NetworkNames(std::string_view separator);
std::optional<AdKind> ParseKind(std::string_view name);

inline constexpr int Index(Network network) {
    return static_cast<int>(network);
}
inline constexpr int Index(AdKind kind) {
    return static_cast<int>(kind);
}

}  // namespace adnet
