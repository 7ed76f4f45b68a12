#pragma once

#include <array>
#include <cstdint>

#include "adnet/Types.h"

namespace adnet {

// How likely something is: 0 never, 1 always. Certain outcomes draw no random number, so a
// run that uses only always and never never touches the seeded sequence.
struct Chance {
    float probability = 0;  // [0, 1]

    static constexpr Chance Always() { return {1}; }
    static constexpr Chance Never() { return {0}; }
    bool certain() const { return probability <= 0 || probability >= 1; }
};

// What the viewer does with a full-screen ad.
enum class Viewer {
    Watch,       // stays to the end, then closes it
    CloseEarly,  // closes it part-way through
    Skip,        // skips it part-way through (the Luma network reports "skipped")
};

// Behaviour of one network for one ad kind. Times are seconds of game time.
struct KindBehaviour {
    Chance fill = Chance::Always();  // a load ends with an ad ready
    float loadLatency = 1.0f;        // [0, inf) load request to its loaded or failed event
    float duration = 5.0f;           // (0, inf) how long the ad runs when watched to the end
    Viewer viewer = Viewer::Watch;
    Chance failShow = Chance::Never();           // a show of a ready ad fails
    Chance clicks = Chance::Never();             // the viewer taps the ad once
    Chance activityDestroyed = Chance::Never();  // the ad leaves the screen without a close event
    Chance rewardAfterClose = Chance::Never();   // the reward event comes after the close event
    Chance noReward = Chance::Never();           // watched to the end, yet the reward is refused
    Chance duplicateEvents = Chance::Never();    // each event arrives a second time 0.1 s later
};

// Behaviour of one network.
struct NetworkBehaviour {
    float initDelay = 0.5f;    // [0, inf) initialise call to initialised
    bool initFails = false;    // initialisation ends in failure; loads then fail
    float retryDelay = 10.0f;  // (0, inf) self-loading networks retry a failed load after this
    KindBehaviour interstitial;
    KindBehaviour rewarded = [] {
        KindBehaviour k;
        k.duration = 15.0f;
        return k;
    }();

    KindBehaviour& of(AdKind kind) {
        return kind == AdKind::Interstitial ? interstitial : rewarded;
    }
    const KindBehaviour& of(AdKind kind) const {
        return kind == AdKind::Interstitial ? interstitial : rewarded;
    }
};

// Behaviour of all four networks together.
struct Behaviour {
    std::array<NetworkBehaviour, kNetworkCount> networks{};
    // Real networks refuse a full-screen ad while another one, of any network, is on screen.
    bool allowOverlap = false;
    // Pauses the application (engine::Engine::SetPaused) while an ad is on screen, as a phone
    // does: game time, the game's sound and its input stop; the ads' own clock then runs on real
    // time. Tests may turn it off to see what happens under an ad.
    bool pauseGame = true;
    std::uint64_t seed = 1;  // of the networks' own random sequence, apart from the game's

    NetworkBehaviour& of(Network network) { return networks[Index(network)]; }
    const NetworkBehaviour& of(Network network) const { return networks[Index(network)]; }
};

}  // namespace adnet
