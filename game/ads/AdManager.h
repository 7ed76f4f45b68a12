#pragma once

#include <functional>
#include <string>
#include <vector>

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
// (rotation codes, RotationCode.h), keeps interstitials AdDelay seconds apart, has the
// controller preload the next ad and hands a rewarded video's outcome to the page that asked.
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

    // Shows.
    void ShowAd();
    void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    void VideoWatchedSuccessfully(bool isRewarded);

    // Hooks for pages.
    void RunActions(PageType CurrentPage, int LvlNo, int score);
    void ShowToast(const std::string& msg);

  private:
    AdController* controller() const;
    void EnableInterstitialNetworks(AdController& controller);
    void EnableRewardedNetworks(AdController& controller);
    void RequestInterstitialFor(int code);
    void RequestRewardedFor(int code);

    int sceneLoadedSubscription_ = 0;
};

}  // namespace game
