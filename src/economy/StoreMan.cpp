/*
 * Carries a rewarded video from request to grant. CheckAndShowRewardVideo parks the caller's
 * action in watchAdsAction, the ad callbacks record in isRewarded whether the video was earned,
 * and the delayed decision after OnShowVideoAdEnd answers the action or, without one, offers
 * diamonds in a dialog. Init has to run before the first request, since the callbacks come in
 * through the listener it registers. The multiplier and diamond offers wrap the same request,
 * while the claim methods write prizes to PlayerMan directly.
 */
#include "economy/StoreMan.h"

#include "app/AppConstant.h"
#include "config/Constant.h"
#include "config/GameMan.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "platform/AdsManager.h"
#include "platform/AnalyseManager.h"
#include "player/PlayerMan.h"
#include "ui/GetItemComponent.h"
#include "ui/LuckySpinComponent.h"

namespace scrivel {

void StoreMan::Init() {
    AdsManager::Instance()->SetAdListener(this);
}

void StoreMan::OnDestroy() {
    // The manager may already be gone at teardown, and a listener registered since then must keep
    // its place.
    if (AdsManager::Exists() && AdsManager::Instance()->adListener == this)
        AdsManager::Instance()->SetAdListener(nullptr);
}

void StoreMan::Answer(bool result) {
    if (!watchAdsAction) return;
    auto action = std::move(watchAdsAction);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; the check
    // above relies on that when Answer runs again.
    watchAdsAction = nullptr;
    action(result);
}

void StoreMan::CheckAndShowRewardVideo(const std::string& rewardName,
                                       std::function<void(bool)> resultAction) {
    rewardVideoName = rewardName;
    if (!AdsManager::Instance()->IsRewardVideoReady()) {
        if (resultAction) resultAction(false);
        return;
    }
    // A newer request takes the place of a pending one; the older caller hears false now instead
    // of waiting for ever.
    if (watchAdsAction) {
        engine::Log::Info("StoreMan: video request \"" + rewardName + "\" replaces a pending one");
        Answer(false);
    }
    // Stored before the ad is shown, so an end message finds the action; a refusal below takes it
    // out again through Answer.
    watchAdsAction = std::move(resultAction);
    if (!AdsManager::Instance()->ShowRewardVideoAd(gameObject().name())) {
        engine::Log::Warning("StoreMan: the ads manager refused the video \"" + rewardName + "\"");
        Answer(false);
    }
}

void StoreMan::OnShowVideoAdBegin() {
    engine::Log::Info("OnShowVideoAdBegin");
    // A reward left over from an earlier video must not pay for this one.
    isRewarded = false;
}

void StoreMan::OnRewardedVideoFinished(bool rewarded) {
    engine::Log::Info(std::string("OnRewardedVideoFinished:") + (rewarded ? "True" : "False"));
    isRewarded = rewarded;
}

void StoreMan::OnInterstitialAdEnd(const std::string& /*channelName*/) {}

void StoreMan::OnShowVideoAdEnd() {
    engine::Log::Info("OnShowVideoAdEnd");
    // isRewarded is read when the delay runs out, not now, so a reward message arriving up to half
    // a second after the end message still counts.
    engine::Tweens::DelayedCall(
        DECISION_DELAY,
        [this] {
            // One earned video grants once, however many end messages the SDK sends.
            const bool earned = isRewarded;
            isRewarded = false;
            if (earned)
                OnRewardedVideoRewarded();
            else
                Answer(false);
        },
        this);
}

void StoreMan::OnRewardedVideoRewarded() {
    const EventParams params{{"name", rewardVideoName}, {"game", AppConstant::CurrentGameName}};
    AnalyseManager::Instance()->TrackEvent("WatchRVSource", params);
    AnalyseManager::Instance()->TrackEvent("WatchRVSource", params, true);
    PlayerMan::Instance()->AddRewardedAdCount();
    // A caller with an action decides the reward itself; the diamonds below are for requests made
    // without one.
    if (watchAdsAction) {
        Answer(true);
        return;
    }
    const int diamonds = GetWatchAdsDiamonds();
    // Built now and captured by value, because another request can change rewardVideoName before
    // the dialog closes.
    const std::string reason = "reward_video_" + rewardVideoName;
    GetItemComponent::CreateAndPop(
        SpriteName{"UI", "diamond_2"}, "+" + std::to_string(diamonds),
        [diamonds, reason](bool) { PlayerMan::Instance()->AddDiamonds(diamonds, reason, "", 0, true); });
}

void StoreMan::ClaimSkin(const SkinConfig& skinCfg) {
    PlayerMan::Instance()->SetClaimedSkin(skinCfg.id);
    PlayerMan::Instance()->SetCurrentSkinId(skinCfg.id);
    AnalyseManager::Instance()->TrackEvent("ClaimSkin", EventParams{{"skinId", std::to_string(skinCfg.id)}});
}

void StoreMan::CheckAndGetRandomMulti(const std::string& name, std::function<void(int)> callback) {
    const int multi = GameMan::GetPassWinMulti();
    CheckAndShowRewardVideo(name, [multi, callback = std::move(callback)](bool result) {
        if (!result) {
            if (callback) callback(0);
            return;
        }
        const std::array<int, 2> range = Constant::MultiClaimRange;
        LuckySpinComponent::CreateAndPop(multi, range, [multi, callback] {
            if (callback) callback(multi);
        });
    });
}

void StoreMan::CheckAndGetRandomDiamonds(const std::string& name, std::function<void()> callback) {
    const int diamonds = GameMan::GetDiamondsMulti();
    CheckAndShowRewardVideo(name, [diamonds, name, callback = std::move(callback)](bool result) {
        if (!result) {
            if (callback) callback();
            return;
        }
        LuckySpinComponent::CreateAndPop(diamonds, Constant::MultiDiamondsRange, [diamonds, name] {
            // Two dialogs in a row: the diamonds are added in the second one's callback, so
            // nothing is credited while the spin is on screen.
            GetItemComponent::CreateAndPop(
                SpriteName{"UI", "diamond_2"}, "+" + std::to_string(diamonds), [diamonds, name](bool) {
                    PlayerMan::Instance()->AddDiamonds(diamonds, "reward_video_" + name, "none", 0, true);
                });
        });
    });
}

// Grants at once, with no dialog of its own; types other than diamonds and skins grant nothing.
void StoreMan::ClaimBoxReward(const BoxConfig& boxConfig) {
    switch (boxConfig.type) {
        case ItemType::DIAMOND:
            PlayerMan::Instance()->AddDiamonds(boxConfig.count, "box_reward", "", 0, true);
            break;
        case ItemType::SKIN:
            if (boxConfig.skinConfig)
                ClaimSkin(*boxConfig.skinConfig);
            else
                engine::Log::Error("StoreMan.ClaimBoxReward: a skin chest without its skin");
            break;
        default:
            break;
    }
}

void StoreMan::PopupRewardItemDlg(const ItemConfig& itemCfg, const std::string& rewardName,
                                  std::function<void()> callback) {
    const auto sprite = itemCfg.GetSpriteName();
    // The lambda holds copies of itemCfg and rewardName, since the caller's references may be gone
    // when the dialog closes. A missing sprite falls back to a default SpriteName.
    GetItemComponent::CreateAndPop(sprite.value_or(SpriteName{}), "+" + std::to_string(itemCfg.count),
                                   [itemCfg, rewardName, callback = std::move(callback)](bool) {
                                       StoreMan::Instance()->ClaimItemReward(itemCfg, rewardName, false,
                                                                             callback);
                                   });
}

void StoreMan::PopupDoubleItemDlg(const ItemConfig& itemCfg, const std::string& rewardName,
                                  std::function<void()> callback) {
    PopupRewardItemDlg(itemCfg, rewardName, std::move(callback));
}

// With d set, a diamond prize of 50 becomes 100, while a skin is claimed as usual but gets no
// SetSkinTime call.
void StoreMan::ClaimItemReward(const ItemConfig& itemCfg, const std::string& rewardName, bool d,
                               std::function<void()> callback) {
    switch (itemCfg.type) {
        case ItemType::SKIN:
            if (!itemCfg.skinConfig) {
                engine::Log::Error("StoreMan.ClaimItemReward: a skin prize without its skin");
                break;
            }
            ClaimSkin(*itemCfg.skinConfig);
            if (itemCfg.experienceSkin && !d) PlayerMan::Instance()->SetSkinTime(itemCfg.skinConfig->id);
            break;
        case ItemType::DIAMOND:
            PlayerMan::Instance()->AddDiamonds(d ? itemCfg.count * 2 : itemCfg.count, rewardName, "", 0,
                                               true);
            break;
        default:
            break;
    }
    // Runs even when nothing was granted, as after a skin prize without its skin, so the caller's
    // flow goes on.
    if (callback) callback();
}

}  // namespace scrivel
