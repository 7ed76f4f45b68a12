#pragma once

#include <span>
#include <string>
#include <string_view>

#include "adnet/Types.h"
#include "engine/Log.h"
#include "game/ads/AdType.h"

namespace game {

class AdController;

// What the controller does with one kind of ad on one network, and the lines it logs.
struct AdKindRow {
    // The network is in this kind's rotation (set by AdManager).
    bool AdController::*enabled = nullptr;

    // --- Preload ---
    std::string_view requestLine{};
    engine::LogLevel requestLevel = engine::LogLevel::Info;
    // An ad still ready is kept: the request stops there, after this line when there is one.
    bool keepsReadyAd = false;
    std::string_view readyAlreadyLine{};
    // Creates, wires and loads the ad; none when the network loads this kind by itself.
    void (*load)(AdController&) = nullptr;
    // What AdManager preloads instead of a network that loads by itself: the first of these
    // that is in the rotation.
    std::span<const AdType> standBys{};

    // --- Show ---
    bool (*ready)(AdController&) = nullptr;
    void (*show)(AdController&) = nullptr;  // puts the ready ad on screen
    // AdManager's line before it asks for this network's show.
    std::string_view managerShowLine{};
    // The direct show's first line, followed by True or False when it tells readiness.
    std::string_view showLine{};
    bool showLineTellsReady = false;
    // The direct show's line before it shows, where it has one.
    std::string (*readyLine)(const AdController&) = nullptr;
    // The direct show found nothing ready: this line, then the fall-back chain.
    std::string_view notReadyLine{};
    // The fall-back chain shows this network: this line first, where there is one.
    std::string_view fallBackLine{};

    bool requestable() const { return load != nullptr; }
};

// One ad network: its numbers, its name and both kinds of ad on it.
struct AdNetworkRow {
    AdType type = AdType::Admob;
    int rotationCode = 0;     // its code in AdManager's rotation lists
    std::string_view name{};  // the AdType enumerator's name
    AdKindRow interstitial{};
    AdKindRow rewarded{};

    const AdKindRow& of(adnet::AdKind kind) const {
        return kind == adnet::AdKind::Interstitial ? interstitial : rewarded;
    }
};

// What the controller keeps per kind of ad, whichever network serves it.
struct AdKindFields {
    // The network of the latest load request.
    AdType AdController::*requested = nullptr;
    // The network whose show just found nothing ready.
    AdType AdController::*failedShow = nullptr;
    // Load requests since the manager's last preload of this kind.
    int AdController::*requestCount = nullptr;
    // Networks in the rotation that need explicit loads.
    int AdController::*requestable = nullptr;
    // The fall-back chain's first line, followed by the failed network's name.
    std::string_view fallBackLine{};
    // The fall-back chain found nothing ready: this line, where there is one.
    std::string_view nothingReadyLine{};
};

// The networks, in the fixed order of the fall-back chains and the load-failure cycle.
std::span<const AdNetworkRow> AdNetworks();
const AdNetworkRow& AdNetworkOf(AdType type);
// The network of a rotation code; none for a code that enables nothing.
const AdNetworkRow* AdNetworkOfCode(int rotationCode);
const AdKindFields& AdKindFieldsOf(adnet::AdKind kind);

}  // namespace game
