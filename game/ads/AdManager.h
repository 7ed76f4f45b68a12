#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "adnet/Types.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "game/ads/PageType.h"

namespace game {

class AdController;

// Called once at the end of a rewarded video: true when the reward was earned.
using RewardVideoCallback = std::function<void(bool rewarded)>;

// The ad rotation manager on the start-up object, the one entry point through which the game
// asks for ads. It counts launches, covers the screen with the loading page and loads the menu
// 3.0 s after start; it walks one rotation list for interstitials and one for rewarded videos
// (rotation codes, a column of AdNetworkTable.h), keeps interstitials AdDelay seconds apart, has
// the controller preload the next ad and hands a rewarded video's outcome to the page that asked.
class AdManager : public engine::Component {
public:
    static engine::Ref<AdManager> Instance;

    std::vector<int> RotationAdsList{1, 2, 3};       // interstitial rotation, one code per slot
    std::vector<int> RotationVideoAdsList{1, 2, 3};  // rewarded-video rotation
    int AdIndexAtRAdsList = -1;       // slot serving the next interstitial; -1 until set-up
    int AdIndexAtVideoRAdsList = -1;  // slot serving the next rewarded video; -1 until set-up
    int AdDelay = 30;                 // seconds, at least this between interstitial attempts
    float LastAdShownTime = 0;        // game time of the last interstitial attempt, seconds
    int SessionCount = 0;             // launches before this one
    RewardVideoCallback RewardSuccessEvent;  // the pending reward callback, or none
    engine::Ref<engine::Object> LoadingPage;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void LoadFirstScene();
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    // Rotation set-up.
    void SetDefaultValues();
    void SetInitialAdIndex(bool IsGotRemoteData);
    void setNextInterstitialAdIndex();
    void setNextVideoAdIndex();

    // Preloads for the current slots.
    void RequestAd();
    void RequestRewardVideo();

    // Shows. A request made while a full-screen ad is on screen is neither shown nor counted:
    // the rotation and the delay clock stay, so the next page that asks gets the slot.
    void ShowAd();
    void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    // Hands a result to the pending callback, whichever request it came with.
    void VideoWatchedSuccessfully(bool isRewarded);
    // Hands a result to the pending callback only when it belongs to the request of
    // `requestToken`: each rewarded show request gets a token of its own, which the network
    // that shows its video keeps. A result of an earlier show is logged and dropped.
    void VideoWatchedSuccessfully(bool isRewarded, int requestToken);
    int rewardRequestToken() const { return rewardRequestToken_; }

    // Hooks for pages.
    void RunActions(PageType CurrentPage, int LvlNo, int score);
    void ShowToast(const std::string& msg);

private:
    AdController* controller() const;
    // Sets the controller's flags of the networks in `list` and counts those needing loads.
    void EnableNetworks(AdController& controller, adnet::AdKind kind, const std::vector<int>& list);
    // Preloads `kind` for the slot holding `code`.
    void RequestFor(adnet::AdKind kind, int code);
    // True, after logging that the request of `operation` is not taken, while an ad is on screen.
    bool AdOnScreen(std::string_view operation);

    int sceneLoadedSubscription_ = 0;
    int rewardRequestToken_ = 0;  // the latest rewarded show request's, the pending callback's
};

}  // namespace game
