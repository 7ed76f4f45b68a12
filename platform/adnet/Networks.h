#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adnet/Behaviour.h"
#include "adnet/Counts.h"
#include "adnet/ShowPlan.h"
#include "adnet/Types.h"
#include "engine/Component.h"
#include "engine/Random.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace adnet {

namespace admob {
class MobileAds;
}
namespace ironsource {
class Agent;
}
namespace facebook {
class Audience;
}
namespace luma {
class Ads;
}

// A full-screen ad on screen, as a front-end draws it.
struct ScreenAd {
    Network network = Network::AdMob;
    AdKind kind = AdKind::Interstitial;
    double shownAt = 0;         // s, the ads' clock at the show call
    double duration = 0;        // s, how long the video runs when watched
    bool viewerDriven = false;  // it stays until Networks::ViewerLeaves
};

// One full-screen ad that went on screen, and the timeline its network gave it once the viewer's
// part was known (none before): what the game may rightly make of the show.
struct ShowRecord {
    Network network = Network::AdMob;
    AdKind kind = AdKind::Interstitial;
    std::optional<ShowPlan> plan;
};

// What a network does when a scheduled moment comes.
struct Delivery {
    std::function<void()> change;  // the network's own state change; runs once
    std::function<bool()> raise;   // the event; true when a handler of the game received it
};

// The four simulated networks of one engine, and what they share: configuration, a seeded
// random sequence, the clock and delivery queue of their events, the screen that full-screen
// ads take, and the counts of what was asked of them.
//
// Events reach the game on the main thread in this component's LateUpdate, after the game's
// Update of the same frame, so a handler that defers work "to the next frame" through a flag
// read in Update always sees it one frame later.
class Networks : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "AdNetworks";
    // The networks of `engine`: a component on a persistent object, created on first use.
    static Networks& Of(engine::Engine& engine);

    Networks();
    ~Networks() override;

    admob::MobileAds& admob() { return *admob_; }
    ironsource::Agent& ironSource() { return *ironSource_; }
    facebook::Audience& facebook() { return *facebook_; }
    luma::Ads& luma() { return *luma_; }

    // --- Configuration and counts ---
    Behaviour& behaviour() { return behaviour_; }
    const Behaviour& behaviour() const { return behaviour_; }
    // Applies a scenario command (the words after `ads`); empty on success, else the reason.
    std::string Configure(std::span<const std::string_view> words);
    void Reseed(std::uint64_t seed);
    const NetworkCounts& counts(Network network) const { return counts_[Index(network)]; }
    // One SummaryLine per network, each ending in a newline.
    std::string SummaryText() const;
    int adsOnScreen() const { return onScreen_; }
    // Every ad that went on screen, in the order shown.
    const std::vector<ShowRecord>& showRecords() const { return showRecords_; }

    // --- A person as the viewer (the desktop window) ---
    // From the next show on, an ad stays on screen until ViewerLeaves says how the viewer left
    // it; the simulated viewer setting is not used then. Off by default (headless runs).
    void SetViewerDriven(bool driven) { viewerDriven_ = driven; }
    bool viewerDriven() const { return viewerDriven_; }
    // The ad shown last, while any ad is on screen.
    const std::optional<ScreenAd>& screenAd() const { return screenAd_; }
    // The viewer leaves the ad shown last that waits for its viewer: Watch once it has run its
    // duration (closing it), CloseEarly or Skip part-way. False when no ad waits.
    bool ViewerLeaves(Viewer how);
    // Hears each ViewerLeaves that ended a show, after the network took it; none unsets it.
    void SetViewerWatch(std::function<void(Viewer how)> watch) { viewerWatch_ = std::move(watch); }
    // Networks whose ads the viewer may skip.
    static bool Skippable(Network network) { return network == Network::Luma; }

    void LateUpdate() override;
    void OnDestroy() override;

    // --- Services for the network stand-ins ---
    // The ads' clock: game time, plus the real time that passed while the application was
    // paused (by an ad, say).
    double now() const;
    // Runs `delivery` `delay` seconds from now; equal times keep the order of scheduling.
    // An event of `network` is counted when it reaches a handler, and may come twice when
    // `kind` has duplicate events.
    void Schedule(double delay, Delivery delivery, std::optional<Network> network = {},
                  std::optional<AdKind> kind = {});
    bool Roll(Chance chance);
    ShowPlan Plan(Network network, AdKind kind);
    const NetworkBehaviour& of(Network network) const { return behaviour_.of(network); }
    NetworkCounts& count(Network network) { return counts_[Index(network)]; }
    // Whether a full-screen ad may go on screen: none is there, or overlap is allowed.
    bool ScreenFree() const;
    void TakeScreen();
    void ReleaseScreenAfter(double delay);
    void NoteOnScreen(const ScreenAd& ad) { screenAd_ = ad; }
    // Adds the record of a show; returns its index for PlanRecorded.
    std::size_t RecordShow(Network network, AdKind kind);
    void PlanRecorded(std::size_t record, const ShowPlan& plan) {
        showRecords_[record].plan = plan;
    }
    // `leave` ends a viewer-driven show with the viewer's choice.
    void AwaitViewer(std::function<void(Viewer)> leave);
    engine::Log& log();

private:
    struct Pending {
        double due;
        std::uint64_t seq;
        std::optional<Network> network;
        std::optional<AdKind> kind;
        bool duplicate;
        Delivery delivery;
    };
    void Run(Pending& pending);
    void ReleaseScreen();
    void ResumeGame();

    Behaviour behaviour_;
    engine::Random random_;
    std::array<NetworkCounts, kNetworkCount> counts_{};
    std::vector<Pending> pending_;
    std::uint64_t nextSeq_ = 1;
    double adPauseSeconds_ = 0;  // real time that passed while the application was paused
    int onScreen_ = 0;
    bool pausedByAd_ = false;  // this hub paused the application for the ad on screen
    bool viewerDriven_ = false;
    std::optional<ScreenAd> screenAd_;
    std::vector<ShowRecord> showRecords_;
    std::vector<std::function<void(Viewer)>> awaitingViewer_;  // the last one is on top
    std::function<void(Viewer)> viewerWatch_;

    std::unique_ptr<admob::MobileAds> admob_;
    std::unique_ptr<ironsource::Agent> ironSource_;
    std::unique_ptr<facebook::Audience> facebook_;
    std::unique_ptr<luma::Ads> luma_;
};

}  // namespace adnet
