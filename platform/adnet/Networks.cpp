/*
 * Holds the state the simulated networks share and drives their events. A network puts a Delivery
 * in the queue through Schedule; LateUpdate takes out what is due on the ads' clock, sorts it and
 * hands it to Run, which makes the state change, raises the event and counts it. Ads that take the
 * screen may pause the game, and the last release resumes it. Chances come from one seeded
 * sequence, so the order of draws matters for repeatable runs.
 */
#include "adnet/Networks.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "adnet/AdMob.h"
#include "adnet/Commands.h"
#include "adnet/Facebook.h"
#include "adnet/IronSource.h"
#include "adnet/Luma.h"
#include "engine/Engine.h"

namespace adnet {

namespace {

// Event times are sums of frame steps.
constexpr double kTimeEpsilon = 1e-9;
constexpr double kDuplicateGap = 0.1;

}  // namespace

Networks& Networks::Of(engine::Engine& engine) {
    if (engine::Object* object = engine.FindIncludingInactive(kObjectName))
        if (auto* networks = object->GetComponent<Networks>()) return *networks;
    engine::Object& object = engine.CreateObject(std::string(kObjectName));
    engine.DontDestroyOnLoad(object);
    return object.AddComponent<Networks>();
}

// The networks are declared last, so they are built after the shared state and destroyed before
// it; behaviour_ precedes random_, which needs its seed.
Networks::Networks()
    : random_(behaviour_.seed),
      admob_(std::make_unique<admob::MobileAds>(*this)),
      ironSource_(std::make_unique<ironsource::Agent>(*this)),
      facebook_(std::make_unique<facebook::Audience>(*this)),
      luma_(std::make_unique<luma::Ads>(*this)) {}

Networks::~Networks() = default;

// A command that fails to parse leaves the settings untouched, and only a reseeding one restarts
// the random sequence.
std::string Networks::Configure(std::span<const std::string_view> words) {
    ParsedCommand parsed = ParseCommand(words);
    if (!parsed.ok()) return parsed.error;
    parsed.command.apply(behaviour_);
    if (parsed.command.reseeds) Reseed(behaviour_.seed);
    return {};
}

void Networks::Reseed(std::uint64_t seed) {
    behaviour_.seed = seed;
    random_.SetSeed(seed);
}

std::string Networks::SummaryText() const {
    std::string text;
    for (Network n : kAllNetworks) text += SummaryLine(n, counts(n)) + "\n";
    return text;
}

// With 12 s of game time and 5 s spent paused, the clock reads 17.
double Networks::now() const {
    return time().time + adPauseSeconds_;
}

void Networks::Schedule(double delay, Delivery delivery, std::optional<Network> network,
                        std::optional<AdKind> kind) {
    pending_.push_back(
        {now() + std::max(0.0, delay), nextSeq_++, network, kind, false, std::move(delivery)});
}

// Impossible and certain chances return without a draw, so they do not move the seeded sequence.
bool Networks::Roll(Chance chance) {
    if (chance.probability <= 0) return false;
    if (chance.probability >= 1) return true;
    return random_.value() < chance.probability;
}

ShowPlan Networks::Plan(Network network, AdKind kind) {
    return PlanShow(of(network).of(kind), kind, [this](Chance c) { return Roll(c); });
}

bool Networks::ScreenFree() const {
    return onScreen_ == 0 || behaviour_.allowOverlap;
}

// As on a phone, a full-screen ad pauses the application under it.
void Networks::TakeScreen() {
    ++onScreen_;
    // pausedByAd_ is set only when the hub itself pauses, so a pause the game had already made is
    // not undone by ResumeGame.
    if (!behaviour_.pauseGame || pausedByAd_ || engine().paused()) return;
    pausedByAd_ = true;
    engine().SetPaused(true);
}

std::size_t Networks::RecordShow(Network network, AdKind kind) {
    showRecords_.push_back({network, kind, std::nullopt});
    return showRecords_.size() - 1;
}

void Networks::ReleaseScreenAfter(double delay) {
    Delivery release;
    release.change = [this] { ReleaseScreen(); };
    Schedule(delay, std::move(release));
}

// With two overlapping ads, the first release takes onScreen_ from 2 to 1 and keeps the pause; the
// second lifts it.
void Networks::ReleaseScreen() {
    if (onScreen_ > 0) --onScreen_;
    if (onScreen_ > 0) return;
    screenAd_.reset();
    ResumeGame();
}

void Networks::AwaitViewer(std::function<void(Viewer)> leave) {
    awaitingViewer_.push_back(std::move(leave));
}

bool Networks::ViewerLeaves(Viewer how) {
    if (awaitingViewer_.empty()) return false;
    // Taken off the stack before it runs, so `leave` may register another wait without that one
    // being popped instead.
    std::function<void(Viewer)> leave = std::move(awaitingViewer_.back());
    awaitingViewer_.pop_back();
    if (screenAd_) screenAd_->viewerDriven = false;
    leave(how);
    if (viewerWatch_) viewerWatch_(how);
    return true;
}

void Networks::ResumeGame() {
    if (!std::exchange(pausedByAd_, false)) return;
    engine().SetPaused(false);
}

engine::Log& Networks::log() {
    return engine().log();
}

// Ten steps of 0.1 sum to just under 1.0; without the epsilon a delivery due at 1.0 would slip a
// frame.
void Networks::LateUpdate() {
    // While the application is paused, the ads' clock follows real time.
    if (engine().paused()) adPauseSeconds_ += time().unscaledDeltaTime;
    // Only what was due when the pass began runs now; what it schedules waits for a later frame.
    const double current = now() + kTimeEpsilon;
    // Due deliveries gather at the tail, which is cut off before any runs, since running them may
    // append to pending_.
    const auto firstDue = std::stable_partition(
        pending_.begin(), pending_.end(), [current](const Pending& p) { return p.due > current; });
    std::vector<Pending> due(std::make_move_iterator(firstDue),
                             std::make_move_iterator(pending_.end()));
    pending_.erase(firstDue, pending_.end());
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (Pending& p : due) Run(p);
}

// The state change comes before the event. A throw is logged and counts as delivered, and the rest
// of the pass still runs.
void Networks::Run(Pending& pending) {
    bool delivered = false;
    try {
        if (pending.delivery.change) pending.delivery.change();
        if (pending.delivery.raise) delivered = pending.delivery.raise();
    } catch (const std::exception& e) {
        delivered = true;
        log().Error("adnet: an event handler of " +
                    std::string(pending.network ? NetworkName(*pending.network) : "network") +
                    " threw: " + e.what());
    } catch (...) {
        delivered = true;
        log().Error("adnet: an event handler of a network threw a non-standard exception");
    }
    if (!delivered || !pending.network) return;
    ++count(*pending.network).events;
    if (pending.duplicate || !pending.kind) return;
    if (!Roll(of(*pending.network).of(*pending.kind).duplicateEvents)) return;
    // The repeat carries the event without the state change, and its duplicate flag stops a
    // further repeat. An event delivered at 4.0 s is due again at 4.1 s.
    pending_.push_back({now() + kDuplicateGap, nextSeq_++, pending.network, pending.kind, true,
                        Delivery{{}, pending.delivery.raise}});
}

// The queued release may no longer run once this component goes, so the hub's own pause is lifted
// here.
void Networks::OnDestroy() {
    ResumeGame();
}

}  // namespace adnet
