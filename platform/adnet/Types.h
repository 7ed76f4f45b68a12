#pragma once

#include <array>
#include <optional>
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
std::optional<Network> ParseNetwork(std::string_view name);
std::optional<AdKind> ParseKind(std::string_view name);

inline constexpr int Index(Network network) {
    return static_cast<int>(network);
}
inline constexpr int Index(AdKind kind) {
    return static_cast<int>(kind);
}

}  // namespace adnet
