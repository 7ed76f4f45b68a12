#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adnet/Initialisation.h"
#include "adnet/Types.h"

namespace adnet {
class Networks;
}

// The Luma-style network: listeners, initialise with a game id, then placements that load by
// themselves (again after each show, and after the retry delay when a load fails). A show ends
// with one finish event whose result is failed, skipped or finished.
namespace adnet::luma {

enum class ShowResult { Failed, Skipped, Finished };
std::string_view ShowResultName(ShowResult result);

// Receives the network's events. A listener must be removed before it goes away.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void OnReady(const std::string& placementId) = 0;
    virtual void OnError(const std::string& message) = 0;
    virtual void OnStart(const std::string& placementId) = 0;
    virtual void OnFinish(const std::string& placementId, ShowResult result) = 0;
};

// The placements a game id serves unless told otherwise.
inline constexpr std::string_view kDefaultPlacement = "defaultVideo";
inline constexpr std::string_view kRewardedPlacement = "rewardedVideo";

class Ads {
public:
    explicit Ads(Networks& hub);
    ~Ads();
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;

    void AddListener(Listener& listener);
    void RemoveListener(Listener& listener);
    void Initialize(const std::string& gameId, bool testMode);
    bool IsInitialized() const { return init_.ready(); }
    bool testMode() const { return testMode_; }
    bool IsReady() const { return IsReady(kDefaultPlacement); }
    bool IsReady(std::string_view placementId) const;
    void Show() { Show(std::string(kDefaultPlacement)); }
    void Show(const std::string& placementId);

    // The placements the game id serves, first the default one, with the kind of ad each holds.
    // Set before Initialize.
    void SetPlacements(const std::vector<std::pair<std::string, AdKind>>& placements);

private:
    class Placement;
    Placement* Find(std::string_view placementId) const;
    // Calls every listener still registered; returns whether there was any.
    bool Tell(const std::function<void(Listener&)>& call);

    Networks& hub_;
    Initialisation init_;
    bool testMode_ = false;
    std::vector<Listener*> listeners_;
    std::vector<std::shared_ptr<Placement>> placements_;
};

}  // namespace adnet::luma
