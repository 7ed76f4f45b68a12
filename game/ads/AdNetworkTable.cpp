// The four networks the controller mediates over, one row each: what loading, checking and
// showing each kind of ad means on that network, and the lines the controller and the manager
// log for it. The event handlers the loads wire up are in AdControllerInterstitial.cpp and
// AdControllerRewarded.cpp.
#include "game/ads/AdNetworkTable.h"

#include <algorithm>
#include <array>

#include "game/ads/AdController.h"

namespace game {

namespace {

using adnet::AdKind;
using C = AdController;
using L = engine::LogLevel;

// Networks that load by themselves have AdMob, ironSource or Facebook preload a stand-by.
constexpr AdType kAnyInterstitialStandBy[] = {AdType::Admob, AdType::IronSource, AdType::Facebook};
// The order is one of preference: with a rotation of 2 and 4, AdMob is passed over and Facebook
// gets the preload. ironSource is left out because its own rewarded row has no load function, so
// there is nothing to request from it.
constexpr AdType kAnyRewardedStandBy[] = {AdType::Admob, AdType::Facebook};
// Used by Luma's rewarded row. With AdMob out of the rotation, this list offers no second choice.
constexpr AdType kAdmobStandBy[] = {AdType::Admob};

}  // namespace

// Row order carries meaning: the fall-back chains and the load-failure cycle follow it, so moving
// a row changes which network is tried first. It differs from the order of the rotation codes,
// since Facebook (4) stands before Luma (3), so a code must never be used as an index. The array
// size is fixed, and a row left out would be filled with the defaults, type Admob and code 0,
// without a compile error. constinit has the table ready before any dynamic initialisation reads
// it.
constinit const std::array<AdNetworkRow, adnet::kNetworkCount> AdController::kNetworkRows{{
    {
        .type = AdType::Admob,
        .rotationCode = 1,
        .name = "Admob",
        .interstitial = {
            .enabled = &C::IsEnableAdmobInterstitial,
            .requestLine = "-------- Request Admob Interstitial",
            .keepsReadyAd = true,
            .readyAlreadyLine = "------ Admob Ad Ready Already(interstitial) so returning",
            .load =
                [](C& c) {
                    // A reference to the controller's own field, so the assignment below stores
                    // the new ad there and lets go of the previous one. keepsReadyAd stops a
                    // request before this point while the old ad is still ready.
                    auto& ad = c.AdmobInterstitialAd;
                    ad = c.networks().admob().CreateInterstitialAd(c.AdmobInterstialID);
                    // Handlers are added with +=, which does not pile them up across loads because
                    // each load starts from a newly created ad. They go on before LoadAd so that
                    // no outcome of the load can arrive unheard.
                    ad->OnLoaded += c.Bind(&C::HandleOnAdLoaded);
                    ad->OnFailedToLoad += c.Bind(&C::HandleOnAdFailedToLoad);
                    ad->OnOpening += c.Bind(&C::HandleOnAdOpened);
                    ad->OnClosed += c.Bind(&C::HandleOnAdClosed);
                    ad->OnLeavingApplication += c.Bind(&C::HandleOnAdLeavingApplication);
                    ad->LoadAd(adnet::admob::AdRequest{});
                },
            .ready =
                [](C& c) { return c.AdmobInterstitialAd && c.AdmobInterstitialAd->IsLoaded(); },
            .show = [](C& c) { c.AdmobInterstitialAd->Show(); },
            .managerShowLine = "----- Show Admobe Interstitial Ad",
            .showLine = "------ ShowAdmobInterstitial",
            .notReadyLine = "------- Admob Interstitial not ready try for other interstitial",
        },
        .rewarded = {
            .enabled = &C::IsEnableAdmobReward,
            .requestLine = "-------- RequestAdmob RewardedAd",
            .requestLevel = L::Error,
            .keepsReadyAd = true,
            .load =
                [](C& c) {
                    // The same create, wire and load order as the interstitial, again through a
                    // reference to the controller's field.
                    auto& ad = c.AdmobRewardedAd;
                    ad = c.networks().admob().CreateRewardedAd(c.AdmobRewardedID);
                    ad->OnLoaded += c.Bind(&C::HandleRewardedAdLoaded);
                    ad->OnFailedToLoad += c.Bind(&C::HandleRewardedAdFailedToLoad);
                    ad->OnOpening += c.Bind(&C::HandleRewardedAdOpening);
                    ad->OnFailedToShow += c.Bind(&C::HandleRewardedAdFailedToShow);
                    // AdMob reports the earned reward and the closing as separate events, so a
                    // close by itself does not mean that the reward was earned. Both handlers are
                    // needed to settle a show.
                    ad->OnEarnedReward += c.Bind(&C::HandleUserEarnedReward);
                    ad->OnClosed += c.Bind(&C::HandleRewardedAdClosed);
                    ad->LoadAd(adnet::admob::AdRequest{});
                },
            .ready = [](C& c) { return c.AdmobRewardedAd && c.AdmobRewardedAd->IsLoaded(); },
            .show =
                [](C& c) {
                    // Comes before Show so that what it records about this request is in place
                    // when the ad's first event arrives. The pointer from get() is only lent; the
                    // controller's field keeps the ad.
                    c.StartRewardedShow(AdType::Admob, c.AdmobRewardedAd.get());
                    // There is no null check here: show relies on ready having just returned true,
                    // which covers both the pointer and the loaded state.
                    c.AdmobRewardedAd->Show();
                },
            .managerShowLine = "-------- Reward callback Show Admob reward based video",
            .showLine = "--------- Show Admob RewardedAd",
            .notReadyLine = "------- Admob Reward not ready try for other Reward",
        },
    },
    {
        .type = AdType::IronSource,
        .rotationCode = 2,
        .name = "IronSource",
        .interstitial = {
            .enabled = &C::IsEnableIronSourceInterstitial,
            .requestLine = "--------- Request IronSource Interstitial Ad",
            .load = [](C& c) { c.networks().ironSource().LoadInterstitial(); },
            .ready = [](C& c) { return c.IsIronSourceInterstitialAdAvailable(); },
            .show = [](C& c) { c.networks().ironSource().ShowInterstitial(); },
            .managerShowLine = "----- Show IronSource interstitial Ad",
            .showLine = "------- Show IronSource Interstitial is Available=",
            .showLineTellsReady = true,
            .notReadyLine = "------- Ironsource Interstitial not ready try for other interstitial",
            .fallBackLine = "------ Admob Interstitial not ready, Show IronSource Interstital",
        },
        .rewarded = {
            .enabled = &C::IsEnableIronSourceReward,
            .standBys = kAnyRewardedStandBy,
            .ready = [](C& c) { return c.IsIronSourceRewardedVideoAvailable(); },
            .show =
                [](C& c) {
                    // Only the type is passed, since ironSource is shown through its network
                    // interface and the controller has no ad object for it. As with AdMob, this
                    // must precede the show call.
                    c.StartRewardedShow(AdType::IronSource);
                    c.networks().ironSource().ShowRewardedVideo();
                },
            .managerShowLine = "-------- Reward callback Show IronSource reward based video",
            .showLine = "--------- ShowIronSourceRewarded video is available=",
            .showLineTellsReady = true,
            .notReadyLine = "------- Ironsource Reward not ready try for other reward",
            .fallBackLine = "------ Admob Reward not ready, Show IronSource Reward",
        },
    },
    {
        .type = AdType::Facebook,
        .rotationCode = 4,
        .name = "Facebook",
        .interstitial = {
            .enabled = &C::IsEnableFacebookInterstitial,
            .requestLine = "--------- Request Facebook Interstitial",
            .load =
                [](C& c) {
                    // A local handle rather than a reference to the field, because the close
                    // handler below is bound to this particular ad. This row does not set
                    // keepsReadyAd, so a new request replaces even an ad that has finished
                    // loading.
                    auto ad =
                        c.networks().facebook().CreateInterstitialAd(c.FacebookInterstitialID);
                    c.FacebookInterstitialAd = ad;
                    // The loaded ad, if any, went with the object it replaced.
                    c.IsFacebookInterstitialLoaded = false;
                    ad->Register(c.gameObject());
                    // These callbacks are single slots set with =, unlike AdMob's events, so a
                    // second assignment would replace the first handler instead of joining it.
                    ad->onLoaded = c.Bind(&C::FacebookInterstitialLoaded);
                    ad->onFailedToLoad = c.Bind(&C::FacebookInterstitialFailed);
                    ad->onImpression = c.Bind(&C::FacebookInterstitialImpression);
                    ad->onClick = c.Bind(&C::FacebookInterstitialClicked);
                    // BindAd ties the handler to this ad as well as to the controller. A close
                    // that arrives after a later load has replaced FacebookInterstitialAd still
                    // refers to the ad it came from.
                    ad->onClosed = c.BindAd(&C::FacebookInterstitialClosed, ad);
                    ad->onActivityDestroyed = c.Bind(&C::FacebookInterstitialActivityDestroyed);
                    // Loading comes last, after the loaded flag is cleared and the callbacks are
                    // set. Clearing the flag after this call could wipe out the result of a load
                    // that finished at once.
                    ad->LoadAd();
                },
            .ready =
                [](C& c) { return c.IsFacebookInterstitialLoaded && c.FacebookInterstitialAd; },
            .show =
                [](C& c) {
                    c.FacebookInterstitialAd->Show();
                    // The field still holds the ad object after the show, so the flag alone has to
                    // make ready return false. Without this line a used ad would be offered again
                    // before the next load.
                    c.IsFacebookInterstitialLoaded = false;
                },
            .managerShowLine = "----- Show Facebook interstitial Ad",
            .showLine = "-------- Show FacebookInterstitial IsFacebookInterstitialLoaded=",
            .showLineTellsReady = true,
            .notReadyLine = "------- Facebook Interstitial not ready try for other interstitial",
            .fallBackLine =
                "------ Admob and Ironsource Interstitial not ready, show Facebook Interstital",
        },
        .rewarded = {
            .enabled = &C::IsEnableFacebookReward,
            .requestLine = "--------- Request Facebook Rewarded Video",
            .load =
                [](C& c) {
                    auto ad = c.networks().facebook().CreateRewardedVideoAd(c.FacebookRewardedID);
                    // The field and the loaded flag change together: ready tests both, and a flag
                    // left true from the old ad would present the new one as loaded before its
                    // load has finished.
                    c.FacebookRewardedVideoAd = ad;
                    // The loaded ad, if any, went with the object it replaced.
                    c.IsFacebookRewardLoaded = false;
                    ad->Register(c.gameObject());
                    ad->onLoaded = c.Bind(&C::FacebookRewardLoaded);
                    ad->onFailedToLoad = c.Bind(&C::FacebookRewardFailed);
                    ad->onImpression = c.Bind(&C::FacebookRewardImpression);
                    ad->onClick = c.Bind(&C::FacebookRewardClicked);
                    // Validation, closing and activity destruction are bound to this ad, so each
                    // can be matched to its own video even when a newer load has replaced the
                    // field. The remaining callbacks are bound to the controller alone.
                    ad->onRewardValidated = c.BindAd(&C::FacebookRewardValidated, ad);
                    ad->onRewardNotValidated = c.Bind(&C::FacebookRewardNotValidated);
                    ad->onClosed = c.BindAd(&C::FacebookRewardClosed, ad);
                    ad->onActivityDestroyed = c.BindAd(&C::FacebookRewardActivityDestroyed, ad);
                    ad->LoadAd();
                },
            .ready = [](C& c) { return c.IsFacebookRewardLoaded && c.FacebookRewardedVideoAd; },
            .show = [](C& c) { c.ShowFacebookReward(); },
            .managerShowLine = "-------- Reward callback Show Facebook reward based video",
            .showLine = "-------- Show Facebook Reward",
            .notReadyLine = "------- Facebook Reward not ready try for other Reward",
            .fallBackLine = "------ Admob and Ironsource Reward not ready, Show Facebook Reward",
        },
    },
    {
        .type = AdType::Luma,
        .rotationCode = 3,
        .name = "Luma",
        .interstitial = {
            .enabled = &C::IsEnableLumaInterstitial,
            .standBys = kAnyInterstitialStandBy,
            .ready = [](C& c) { return c.IsLumaReady(adnet::luma::kDefaultPlacement); },
            .show = [](C& c) { c.networks().luma().Show(); },
            .managerShowLine = "----- Show Luma interstitial Ad",
            .showLine = "------- Show Luma Interstitial Ad",
            .notReadyLine = "------- Luma Interstitial not ready try for other interstitial",
            .fallBackLine = "------ Admob Ironsource and Facebook Interstitial not ready, "
                            "show Luma Interstital",
        },
        .rewarded = {
            .enabled = &C::IsEnableLumaReward,
            .standBys = kAdmobStandBy,
            .ready = [](C& c) { return c.IsLumaReady(c.myPlacementId); },
            .show =
                [](C& c) {
                    // Registers the rewarded request first, as in the AdMob and ironSource rows,
                    // so it is known before Luma can report a result.
                    c.StartRewardedShow(AdType::Luma);
                    // The placement must be the one that ready checked. The interstitial row
                    // differs: it checks the default placement and calls Show without an argument.
                    c.networks().luma().Show(c.myPlacementId);
                },
            .managerShowLine = "-------- Reward callback Show Luma reward based video",
            .showLine = "-------- Show Luma Rewarded Video",
            .readyLine =
                [](const C& c) {
                    // Built by a function because the placement ID is a run-time value of the
                    // controller, while the other lines in the table are fixed text.
                    return "------- Luma Reward ready, Show placementID=" + c.myPlacementId;
                },
            .notReadyLine = "------- Luma Reward not ready try for other Reward",
            .fallBackLine =
                "------ Admob Ironsource and Facebook Reward not ready, Show Luma Reward",
        },
    },
}};

// The position in this array is the index of the ad kind: interstitial first, rewarded second.
// Swapping the entries would make each kind read and write the other's counters and request state.
// The rewarded entry has no nothingReadyLine, so that text stays empty for it.
constinit const std::array<AdKindFields, 2> AdController::kKindFields{{
    {
        .requested = &C::CurrentInterstitialAdType_Request,
        .failedShow = &C::CurrentInterstitialAdType_Show,
        .requestCount = &C::RequestInterstitialLoopCheckCount,
        .requestable = &C::possibleInterstitialRequestTypeCount,
        .fallBackLine = "--------- ShowOtherInterstitial Ad currentType=",
        .nothingReadyLine = "------ Ads not ready to display",
    },
    {
        .requested = &C::CurrentRewardAdType_Request,
        .failedShow = &C::CurrentRewardAdType_Show,
        .requestCount = &C::RequestRewardedLoopCheckCount,
        .requestable = &C::possibleRewardedRequestTypeCount,
        .fallBackLine = "--------- ShowOtherRewardAd currentType=",
    },
}};

// The span is a view of the static table, so it copies nothing and stays valid for the whole run.
std::span<const AdNetworkRow> AdNetworks() {
    return AdController::kNetworkRows;
}

// The type must have a row, because the search result is dereferenced without a not-found case.
// For Luma the search passes three rows and returns the fourth.
const AdNetworkRow& AdNetworkOf(AdType type) {
    const auto rows = AdNetworks();
    return *std::find_if(rows.begin(), rows.end(),
                         [type](const AdNetworkRow& row) { return row.type == type; });
}

// Unlike the lookup by type, this one accepts any number, which lets the settings reader use it to
// check codes from a file. Code 3 gives the Luma row; 0 or 5 gives null, so callers must test the
// result.
const AdNetworkRow* AdNetworkOfCode(int rotationCode) {
    // Compares codes row by row because they are not positions: code 4 matches in the third row.
    // The loop takes references, so the returned pointer is into the table and not to a copy.
    for (const AdNetworkRow& row : AdNetworks())
        if (row.rotationCode == rotationCode) return &row;
    return nullptr;
}

// The index is not range-checked, so a new ad kind needs its own entry in kKindFields before it is
// passed here.
const AdKindFields& AdKindFieldsOf(AdKind kind) {
    return AdController::kKindFields[static_cast<std::size_t>(adnet::Index(kind))];
}

// The view points at a string literal in the table, so callers may keep it. The type must have a
// row, as for AdNetworkOf.
std::string_view AdTypeName(AdType type) {
    return AdNetworkOf(type).name;
}

}  // namespace game
